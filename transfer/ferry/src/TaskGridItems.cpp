#include "TaskGridItems.h"

#include "ProjXMng.h"
#include "TaskGrid.h"
#include "uikit/Bitmaps.h"

namespace Ferry {

namespace {

constexpr int kStatusBitmap = 147;
constexpr int kFailureBitmap = 133;
constexpr uikit::Colour kStatusMask = uikit::Rgb(192, 192, 192);
constexpr int kMiB = 1048576;

}  // namespace

CString ProjectKindText(const CString& projType)
{
    static const struct {
        const wchar_t* type;
        const wchar_t* text;
    } kKinds[] = {{L"土建预算", L"土建算量"}, {L"钢筋预算", L"钢筋算量"}, {L"安装预算", L"安装算量"},
                  {L"造价工程", L"造价工程"}, {L"tozj", L"输出造价"},     {L"三维文件", L"三维文件"}};
    for (const auto& kind : kKinds)
        if (projType == kind.type) return kind.text;
    return projType;
}

int StatusIconIndex(const BaseProjXUnit& record)
{
    if (record.Status == kStatusIdle) return kIconPaused;
    if (record.Status == 4 || record.Status == 5) return kIconFailure;
    return record.Kind == kKindUpload ? kIconUpload : kIconDownload;
}

CString SpeedText(int bytesPerSecond)
{
    if (bytesPerSecond == -1) return L"解压中";
    if (bytesPerSecond == -2) return L"压缩中";
    if (bytesPerSecond <= 0) return CString();
    if (bytesPerSecond < kMiB) return CString::Formatted(L"%0.2f KB/S", bytesPerSecond / 1024.0);
    return CString::Formatted(L"%0.2f MB/S", bytesPerSecond / static_cast<double>(kMiB));
}

CString SizeText(int bytes)
{
    if (bytes == 0) return CString();
    return CString::Formatted(L"%0.2f MB", bytes / static_cast<double>(kMiB));
}

uikit::ImageList CreateStatusImages()
{
    uikit::ImageList images({16, 16});
    uikit::LoadBitmap(images, kStatusBitmap, kStatusMask);
    uikit::LoadBitmap(images, kFailureBitmap, kStatusMask);
    return images;
}

}  // namespace Ferry
