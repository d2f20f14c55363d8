#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "os/OleDateTime.h"

// The platform's late-bound dispatch driver: objects of another program reached by dispatch ids
// (property get and put, method calls) with variant arguments, the design's COM automation. Servers
// are libraries named for a ProgID in <program folder>/config/Automation.ini, section [Servers].
namespace automation {

// The error code of an omitted argument.
constexpr std::int32_t DISP_E_PARAMNOTFOUND = static_cast<std::int32_t>(0x80020004u);

class IDispatch;

struct KVX_API Variant {
    enum Type { Empty, Bool, I2, I4, Text, Date, Object, Error } type = Empty;
    bool boolean = false;
    std::int32_t integer = 0;  // I2, I4; Error: its code
    CString text;
    COleDateTime date;
    std::shared_ptr<IDispatch> object;

    static Variant FromBool(bool v);
    static Variant FromI2(std::int16_t v);
    static Variant FromI4(std::int32_t v);
    static Variant FromText(const CString& v);
    static Variant FromDate(const COleDateTime& v);
    static Variant FromObject(std::shared_ptr<IDispatch> v);
    // An omitted argument: the error variant DISP_E_PARAMNOTFOUND.
    static Variant Missing();
    bool IsMissing() const { return type == Error && integer == DISP_E_PARAMNOTFOUND; }
    // An integer variant's value (I2, I4, Bool as -1 or 0); 0 otherwise.
    std::int32_t ToInt() const;
};

// An error an automation call raised, with the server's description.
class KVX_API AutomationError : public std::runtime_error {
public:
    explicit AutomationError(const CString& description);
    const CString& Description() const { return m_description; }

private:
    CString m_description;
};

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// An automation object. Invoke throws AutomationError for a failed call (an unknown member too).
class KVX_API IDispatch {
public:
    virtual ~IDispatch() = default;
    virtual Variant Invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args) = 0;
};

// The driver over one object (the design's COleDispatchDriver): typed helpers throwing
// AutomationError, as the calls they make.
class KVX_API DispatchDriver {
public:
    DispatchDriver() = default;
    explicit DispatchDriver(std::shared_ptr<IDispatch> object) : m_object(std::move(object)) {}
    // Creates the server's object for the ProgID; false when none is mapped or it cannot be made.
    bool CreateDispatch(const CString& progId);
    void AttachDispatch(std::shared_ptr<IDispatch> object) { m_object = std::move(object); }
    void ReleaseDispatch() { m_object.reset(); }
    bool IsEmpty() const { return !m_object; }
    const std::shared_ptr<IDispatch>& Object() const { return m_object; }

    Variant GetProperty(std::int32_t dispId, const std::vector<Variant>& args = {}) const;
    void SetProperty(std::int32_t dispId, const Variant& value) const;
    Variant InvokeMethod(std::int32_t dispId, const std::vector<Variant>& args = {}) const;

private:
    std::shared_ptr<IDispatch> m_object;
};

// The object of the server mapped to the ProgID in the table (an ini file: [Servers] ProgID=library,
// the library loaded by the OS layer's rule); null when unmapped or the server refuses.
KVX_API std::shared_ptr<IDispatch> CreateObjectFrom(const CString& progId, const CString& serverTable);
// The same through <program folder>/config/Automation.ini.
KVX_API std::shared_ptr<IDispatch> CreateObject(const CString& progId);
KVX_API CString DefaultServerTable();
// Maps the ProgID to a server library in the table (an installation tree's or a test's); false when
// the file cannot be written.
KVX_API bool MapServer(const CString& serverTable, const CString& progId, const CString& library);

// What a server library exports: the object for the ProgID (owned by the caller), null for none.
using CreateServerObjectFn = IDispatch* (*)(const wchar_t* progId);
constexpr const char* kCreateServerObjectSymbol = "CreateAutomationObject";

}  // namespace automation
