#pragma once

// The XML tree: the interface, its creator and the safe look-ups.
#include "XmlKit/IXMLTree.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
