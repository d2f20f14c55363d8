#pragma once

// The result objects service managers hand their callers (a value, a record or a list of records,
// each with the call's error state), and the adapter that reports a finished call to a caller's
// query. Every class is exported, templates included, so that casts work across the library.

#include <memory>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "os/Export.h"

namespace BASECORE {
namespace WEB {

class KVX_API IServiceObject {
public:
    virtual ~IServiceObject() = default;
    virtual bool IsMarked() = 0;
    virtual bool IsError() = 0;
    virtual std::wstring GetErrorCode() = 0;
    virtual std::wstring GetErrorInfo() = 0;
};

class KVX_API IServiceObjectSet {
public:
    virtual ~IServiceObjectSet() = default;
    virtual void SetMarked() = 0;
    virtual bool SetError(int code) = 0;
    virtual void SetErrorCode(const std::wstring& code) = 0;
    virtual void SetErrorInfo(const std::wstring& info) = 0;
};

class KVX_API IServiceCB {
public:
    virtual ~IServiceCB() = default;
    virtual void Invoke(void* handle, std::shared_ptr<IServiceObject>& result) = 0;
    virtual bool IsNullObserver(boost::any& observer) = 0;
    virtual void ResetObserver(boost::any& observer) = 0;
};

// Calls `(query->*op)(handle, typed result)`; TypedPtr is the shared pointer of the typed result.
template <class R, class Query, class Handle, class TypedPtr>
class KVX_API CServiceBind : public IServiceCB {
public:
    using Op = R (Query::*)(Handle, TypedPtr&);
    CServiceBind(Query* query, Op op) : m_query(query), m_op(op) {}

    void Invoke(void* handle, std::shared_ptr<IServiceObject>& result) override
    {
        if (!m_query || !m_op) return;
        TypedPtr typed = std::dynamic_pointer_cast<typename TypedPtr::element_type>(result);
        (m_query->*m_op)(static_cast<Handle>(handle), typed);
    }
    bool IsNullObserver(boost::any& observer) override
    {
        Query* const* query = boost::any_cast<Query*>(&observer);
        return !query || !*query;
    }
    void ResetObserver(boost::any& observer) override
    {
        if (Query* const* query = boost::any_cast<Query*>(&observer)) m_query = *query;
    }

private:
    Query* m_query;
    Op m_op;
};

}  // namespace WEB

namespace UTILITY {

template <class E>
class KVX_API Iterator {
public:
    virtual ~Iterator() = default;
    virtual void First() { m_cursor = 0; }
    virtual void Next() { ++m_cursor; }
    virtual bool IsDone() { return m_cursor >= Size(); }
    virtual int Size() = 0;
    virtual E CurrentItem() = 0;

protected:
    int m_cursor = 0;
};

}  // namespace UTILITY
}  // namespace BASECORE

namespace KVXAPP {

template <class T>
class KVX_API IKVXBaseData : public BASECORE::WEB::IServiceObject {
public:
    virtual T GetData() = 0;
};

template <class T>
class KVX_API IKVXUserData : public BASECORE::WEB::IServiceObject {
public:
    virtual std::shared_ptr<T> GetData() = 0;
    virtual T* GetDataPtr() = 0;
};

template <class T>
class KVX_API IKVXUserDataArray : public BASECORE::UTILITY::Iterator<std::shared_ptr<T>>,
                                  public BASECORE::WEB::IServiceObject {};

class KVX_API CServObjectBase : public BASECORE::WEB::IServiceObjectSet {
public:
    void SetMarked() override { m_marked = true; }
    bool SetError(int code) override { return m_error = code != 0; }
    void SetErrorCode(const std::wstring& code) override { m_errorCode = code; }
    void SetErrorInfo(const std::wstring& info) override { m_errorInfo = info; }
    virtual bool Marked() { return m_marked; }
    virtual bool Error() { return m_error; }
    virtual std::wstring ErrorCode() { return m_errorCode; }
    virtual std::wstring ErrorInfo() { return m_errorInfo; }

private:
    bool m_marked = false;
    bool m_error = false;
    std::wstring m_errorCode;
    std::wstring m_errorInfo;
};

#define KVX_SERVICE_OBJECT_READS                                 \
    bool IsMarked() override { return Marked(); }                \
    bool IsError() override { return Error(); }                  \
    std::wstring GetErrorCode() override { return ErrorCode(); } \
    std::wstring GetErrorInfo() override { return ErrorInfo(); }

template <class T>
class KVX_API CKVXBaseData : public CServObjectBase, public IKVXBaseData<T> {
public:
    explicit CKVXBaseData(const T& value) : m_value(value) {}
    T GetData() override { return m_value; }
    KVX_SERVICE_OBJECT_READS

private:
    T m_value;
};

template <class T>
class KVX_API CKVXUserData : public CServObjectBase, public IKVXUserData<T> {
public:
    explicit CKVXUserData(std::shared_ptr<T> record) : m_record(std::move(record)) {}
    std::shared_ptr<T> GetData() override { return m_record; }
    T* GetDataPtr() override { return m_record.get(); }
    KVX_SERVICE_OBJECT_READS

private:
    std::shared_ptr<T> m_record;
};

template <class T>
class KVX_API CKVXUserDataArray : public CServObjectBase, public IKVXUserDataArray<T> {
public:
    explicit CKVXUserDataArray(const std::vector<std::shared_ptr<T>>& records) : m_records(records) {}
    int Size() override { return static_cast<int>(m_records.size()); }
    // Past the end (or before the start) an empty pointer.
    std::shared_ptr<T> CurrentItem() override
    {
        const int at = this->m_cursor;
        return at >= 0 && at < Size() ? m_records[static_cast<std::size_t>(at)] : nullptr;
    }
    KVX_SERVICE_OBJECT_READS

private:
    std::vector<std::shared_ptr<T>> m_records;
};

#undef KVX_SERVICE_OBJECT_READS

}  // namespace KVXAPP
