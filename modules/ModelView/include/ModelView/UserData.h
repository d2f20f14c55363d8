#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "SceneKit/StreamToolkit.h"
#include "os/Export.h"

// The program's own record in a model file's user-data chunk (byte layout in platform/viewer/SCENE.md).
struct KVX_API UserData {
    UserData();
    UserData(const UserData& other) = default;
    UserData& operator=(const UserData& other) = default;
    ~UserData() = default;

    static long GetSize() { return 112; }
    bool IsVersionValid() const { return version != -1; }

    int32_t size;
    int32_t version = -1;
    std::string text1;
    int32_t number1 = -1;
    uint8_t triple[12] = {};
    std::string text2;
    std::string text3;
    int32_t number2 = -1;
    double real = 0.0;
};

// The handler of the user-data chunk that reads into and writes from a caller's record.
class KVX_API TK_My_UserDataToHsf : public scene::TK_User_Data {
public:
    TK_My_UserDataToHsf(UserData& record, bool* done);
    explicit TK_My_UserDataToHsf(UserData& record) : TK_My_UserDataToHsf(record, nullptr) {}
    TK_My_UserDataToHsf(const TK_My_UserDataToHsf& other) = default;
    ~TK_My_UserDataToHsf() override = default;

    // A record that does not fit the chunk exactly is an error and leaves the record as it was.
    scene::TK_Status Read(scene::BStreamFileToolkit& tk) override;
    scene::TK_Status Write(scene::BStreamFileToolkit& tk) override;
    // Marks the record complete (the caller's flag).
    scene::TK_Status Execute(scene::BStreamFileToolkit& tk) override;
    using scene::TK_User_Data::Interpret;
    scene::TK_Status Interpret(scene::BStreamFileToolkit& tk, long key, int variant) override;
    int GetStage() const { return m_stage; }

private:
    UserData& m_record;
    bool* m_done;
    int m_stage = 0;  // 1 read, 2 written
};

struct HsfBinOperAccess;

class KVX_API CHsfBinOper {
private:
    friend struct HsfBinOperAccess;
    // The whole stream into out; false for a stream failed before, or when fewer bytes came than
    // its size.
    static bool streamToString(std::ifstream& in, std::string& out);
};
