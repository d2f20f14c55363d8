#include "EndpointText.h"

namespace SvcExtract_Serv {

CString JoinEndpoint(CString base, CString relative)
{
    while (!base.IsEmpty() && base.Right(1) == L"\\") base = base.Left(base.GetLength() - 1);
    while (!base.IsEmpty() && base.Right(1) == L"/") base = base.Left(base.GetLength() - 1);
    while (!relative.IsEmpty() && relative[0] == L'\\') relative = relative.Mid(1);
    while (!relative.IsEmpty() && relative[0] == L'/') relative = relative.Mid(1);
    return base + L"/" + relative;
}

}  // namespace SvcExtract_Serv
