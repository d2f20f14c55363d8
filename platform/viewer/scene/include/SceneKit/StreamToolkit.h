#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// The part of a stream toolkit that user-data handlers build on: a handler reads and writes its
// record through the toolkit, over the scene file's user-data chunk.
enum TK_Status : int {
    TK_Normal = 0,  // done
    TK_Error = 1,   // the data did not fit the record
};

// Handlers are made and released through the toolkit's memory operators.
class KVX_API BControlledMemoryObject {
public:
    virtual ~BControlledMemoryObject() = default;
    static void* operator new(size_t size);
    static void operator delete(void* p);
};

class KVX_API BStreamFileToolkit {
public:
    BStreamFileToolkit() = default;
    explicit BStreamFileToolkit(std::vector<uint8_t> userData) : data_(std::move(userData)) {}

    // Reading: the next `size` bytes of the chunk; TK_Error (and nothing read) when fewer are left.
    TK_Status GetData(void* out, size_t size);
    size_t Left() const { return data_.size() - at_; }
    // Writing: appends to the chunk.
    TK_Status PutData(const void* in, size_t size);
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    size_t at_ = 0;
};

class KVX_API TK_User_Data : public BControlledMemoryObject {
public:
    TK_User_Data() = default;
    ~TK_User_Data() override = default;
    // The default handler keeps the chunk's bytes as they are.
    virtual TK_Status Read(BStreamFileToolkit& tk);
    virtual TK_Status Write(BStreamFileToolkit& tk);
    virtual TK_Status Execute(BStreamFileToolkit& tk);
    virtual TK_Status Interpret(BStreamFileToolkit& tk, long key, const char* special);
    virtual TK_Status Interpret(BStreamFileToolkit& tk, long key, int variant = 0);
    virtual void Reset() { bytes_.clear(); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

protected:
    std::vector<uint8_t> bytes_;
};

// A scene's user-data chunk through a handler: Read then Execute; Interpret then Write.
KVX_API TK_Status ReadUserData(const Scene& scene, TK_User_Data& handler);
KVX_API TK_Status WriteUserData(TK_User_Data& handler, Scene& scene);

}  // namespace scene
