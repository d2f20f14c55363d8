/*
 * Carries a scene's userData to and from a handler through an in-memory stream: loading runs Read
 * then Execute, saving runs Interpret then Write, and the first status other than TK_Normal ends
 * the sequence.
 */
#include "SceneKit/StreamToolkit.h"

#include <cstring>
#include <new>

namespace scene {

void* BControlledMemoryObject::operator new(size_t size) { return ::operator new(size); }

void BControlledMemoryObject::operator delete(void* p) { ::operator delete(p); }

TK_Status BStreamFileToolkit::GetData(void* out, size_t size)
{
    // A request too large copies nothing and leaves at_ unmoved, so the remaining bytes can still
    // be read.
    if (size > Left()) return TK_Error;
    // An empty vector's data() may be null, which memcpy must not get even for zero bytes.
    if (size) std::memcpy(out, data_.data() + at_, size);
    at_ += size;
    return TK_Normal;
}

TK_Status BStreamFileToolkit::PutData(const void* in, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(in);
    data_.insert(data_.end(), p, p + size);
    return TK_Normal;
}

TK_Status TK_User_Data::Read(BStreamFileToolkit& tk)
{
    // Takes all that is left, replacing bytes held from an earlier read.
    bytes_.resize(tk.Left());
    return tk.GetData(bytes_.data(), bytes_.size());
}

TK_Status TK_User_Data::Write(BStreamFileToolkit& tk) { return tk.PutData(bytes_.data(), bytes_.size()); }

TK_Status TK_User_Data::Execute(BStreamFileToolkit&) { return TK_Normal; }

TK_Status TK_User_Data::Interpret(BStreamFileToolkit&, long, const char*) { return TK_Normal; }

TK_Status TK_User_Data::Interpret(BStreamFileToolkit&, long, int) { return TK_Normal; }

TK_Status ReadUserData(const Scene& scene, TK_User_Data& handler)
{
    BStreamFileToolkit tk(scene.userData);
    const TK_Status st = handler.Read(tk);
    return st == TK_Normal ? handler.Execute(tk) : st;
}

TK_Status WriteUserData(TK_User_Data& handler, Scene& scene)
{
    BStreamFileToolkit tk;
    TK_Status st = handler.Interpret(tk, scene.Root(), 0);
    if (st == TK_Normal) st = handler.Write(tk);
    // Assigned only after both steps succeed, so a failing handler leaves the earlier userData in
    // place.
    if (st == TK_Normal) scene.userData = tk.Data();
    return st;
}

}  // namespace scene
