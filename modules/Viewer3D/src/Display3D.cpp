/*
 * Adapts the display bridge to the data layer, the local store and the show window. IsFilePresent
 * has to succeed before Show does anything, since it alone sets the folder that Show opens.
 */
#include "Viewer3D/Display3D.h"

#include "LocalStore/LocalStore.h"
#include "Reservoir/IDisplayBridgeData.h"
#include "Viewer3D/Show3D.h"

namespace TavrelKVX3D {

namespace {

class CDisplay3D : public displaybridge::IDisplayBridge {
public:
    bool HasModel(const CString& fileKey) override
    {
        TavrelKVX_3D::IDisplayBridgeData* data = GetDisplayBridgeDataObj();
        return data && data->Get3DFileName(fileKey);
    }

    // Remembers the folder found, for Show ("<folder>/<unit project>/EngExp.hsf").
    bool IsFilePresent(const CString& fileKey) override
    {
        LOCAL_FILE::IZJHoopsFileMng* files = GetZJHoopsFileMng();
        CString key = fileKey, folder;
        if (!files || !files->GetLocal3DPath(key, folder)) return false;
        // Reached only on success, so a failed lookup keeps the folder of the last one that
        // succeeded.
        m_folder = folder;
        return true;
    }

    void Download(const CString& displayName, const CString& fileKey) override
    {
        if (LOCAL_FILE::IZJHoopsFileMng* files = GetZJHoopsFileMng()) {
            CString name = displayName, key = fileKey;
            files->Download3D(name, key);
        }
    }

    void Show() override
    {
        if (!m_folder.IsEmpty()) C3DShowFactory::Get3DShowPtr()->Show(m_folder);
    }

private:
    CString m_folder;
};

}  // namespace

displaybridge::IDisplayBridge* Get3DDisplay()
{
    // Built on the first call and never deleted, so the returned pointer stays valid until the
    // process ends.
    static CDisplay3D* const display = new CDisplay3D;
    return display;
}

}  // namespace TavrelKVX3D
