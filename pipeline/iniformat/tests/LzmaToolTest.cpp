#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "IniFormat/LzmaTool.h"
#include "TestKit/TempFolder.h"

using QVSmartLzma::CQVFTLzmaTool;

namespace {

class MemoryIn : public IniFormat::CQVFTInStream {
public:
    explicit MemoryIn(std::string data, uint32_t announced = UINT32_MAX) : data_(std::move(data)), size_(announced)
    {
        if (size_ == UINT32_MAX) size_ = static_cast<uint32_t>(data_.size());
    }
    bool Read(void* buffer, uint32_t& count) override
    {
        const std::size_t n = std::min<std::size_t>(count, data_.size() - at_);
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        count = static_cast<uint32_t>(n);
        return true;
    }
    uint32_t Size() override { return size_; }

private:
    std::string data_;
    std::size_t at_ = 0;
    uint32_t size_;
};

class MemoryOut : public IniFormat::CQVFTOutStream {
public:
    uint32_t Write(const void* buffer, uint32_t count) override
    {
        data.append(static_cast<const char*>(buffer), count);
        largest = std::max(largest, count);
        return count;
    }
    bool SetSize(uint32_t size) override
    {
        announced.push_back(size);
        return accept;
    }
    std::string data;
    std::vector<uint32_t> announced;
    uint32_t largest = 0;
    bool accept = true;
};

std::string Sample(std::size_t size)
{
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) text += "楼层" + std::to_string(random() % 1000) + (random() % 3 ? " " : "\n");
    text.resize(size);
    return text;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LzmaTool, RoundTripsWithXz)
{
    TestKit::TempFolder dir{"lzma"};
    for (std::size_t size : {std::size_t{0}, std::size_t{100000}}) {
        const std::string data = Sample(size);
        MemoryIn in(data);
        MemoryOut packed;
        ASSERT_TRUE(CQVFTLzmaTool::Encode(in, packed)) << size;
        EXPECT_EQ(packed.announced, std::vector<uint32_t>{static_cast<uint32_t>(size)});
        ASSERT_GE(packed.data.size(), 13u);
        const unsigned char props[5] = {0x5D, 0x00, 0x00, 0x10, 0x00};
        EXPECT_EQ(packed.data.substr(0, 5), std::string(reinterpret_cast<const char*>(props), 5));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(static_cast<unsigned char>(packed.data[5 + i]),
                      static_cast<unsigned char>(uint64_t(size) >> (8 * i)));

        // Ours read by xz, and xz's (unknown size, end marker) read by ours.
        const std::string ours = dir.Path() + "ours.lzma", back = dir.Path() + "back.bin", raw = dir.Path() + "raw.bin";
        std::ofstream(ours, std::ios::binary) << packed.data;
        ASSERT_EQ(std::system(("xz --format=lzma -dc '" + ours + "' > '" + back + "'").c_str()), 0);
        EXPECT_EQ(ReadBytes(back), data);
        std::ofstream(raw, std::ios::binary) << data;
        ASSERT_EQ(std::system(("xz --format=lzma -c '" + raw + "' > '" + ours + "'").c_str()), 0);
        MemoryIn theirs(ReadBytes(ours));
        MemoryOut unpacked;
        ASSERT_TRUE(CQVFTLzmaTool::Decode(theirs, unpacked)) << size;
        EXPECT_EQ(unpacked.data, data);

        MemoryIn again(packed.data);
        MemoryOut plain;
        ASSERT_TRUE(CQVFTLzmaTool::Decode(again, plain));
        EXPECT_EQ(plain.data, data);
        EXPECT_EQ(plain.announced, std::vector<uint32_t>{static_cast<uint32_t>(size)});
        EXPECT_LE(plain.largest, 65536u);
    }
    CQVFTLzmaTool::ClearEncodeEvn();
    CQVFTLzmaTool::ClearEncodeEvn();
}

TEST(LzmaTool, Failures)
{
    const std::string data = Sample(5000);
    MemoryIn in(data);
    MemoryOut packed;
    ASSERT_TRUE(CQVFTLzmaTool::Encode(in, packed));

    const struct {
        const char* what;
        std::string stream;
    } broken[] = {
        {"cut inside the header", packed.data.substr(0, 9)},
        {"cut inside the data", packed.data.substr(0, packed.data.size() / 2)},
        {"empty", ""},
    };
    for (const auto& b : broken) {
        MemoryIn cut(b.stream);
        MemoryOut out;
        EXPECT_FALSE(CQVFTLzmaTool::Decode(cut, out)) << b.what;
    }

    MemoryIn refusedIn(data);
    MemoryOut refused;
    refused.accept = false;
    EXPECT_FALSE(CQVFTLzmaTool::Encode(refusedIn, refused));
    EXPECT_TRUE(refused.data.empty());
    MemoryIn packedIn(packed.data);
    EXPECT_FALSE(CQVFTLzmaTool::Decode(packedIn, refused));
    EXPECT_TRUE(refused.data.empty());

    // More data than the size announced: no header may state a size the data exceeds.
    MemoryIn lying(data, 100);
    MemoryOut out;
    EXPECT_FALSE(CQVFTLzmaTool::Encode(lying, out));
}
