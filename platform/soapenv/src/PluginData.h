// The engine's plugin record for a plugin whose data is one value: a copied context gets its own
// copy of the value, a context's end deletes it.
#pragma once

#include <stdsoap2.h>

namespace soap_env {

template <class Data>
void DeletePluginData(struct soap*, struct soap_plugin* plugin)
{
    delete static_cast<Data*>(plugin->data);
    plugin->data = nullptr;
}

template <class Data>
int CopyPluginData(struct soap*, struct soap_plugin* to, struct soap_plugin* from)
{
    to->data = new Data(*static_cast<const Data*>(from->data));
    return SOAP_OK;
}

// Fills the record a plugin's create function is given: its id and its value, which it owns.
template <class Data>
void HoldPluginData(struct soap_plugin* plugin, const char* id, Data* data)
{
    plugin->id = id;
    plugin->data = data;
    plugin->fcopy = CopyPluginData<Data>;
    plugin->fdelete = DeletePluginData<Data>;
}

}  // namespace soap_env
