#include "FeedbackLayout.h"

namespace feedback {

int StripHeight(int clientWidth, bool showsPictures)
{
    return showsPictures ? static_cast<int>((clientWidth - 20) * 0.25) : 0;
}

std::vector<Placement> DialogLayout(int W, int H, bool showsPictures)
{
    const int L = StripHeight(W, showsPictures);
    const int B = H - L - 45;
    const int R = B - 35;
    const int S = (W - 180) / 2;
    return {
        {kIdTypeLabel, XYWH(10, 10, 100, 20)},         {kIdType, XYWH(120, 7, 160, 23)},
        {kIdContentLabel, XYWH(10, 40, 100, 20)},      {kIdContent, XYWH(10, 70, W - 20, R - 80)},
        {kIdContactLabel, XYWH(10, R, 60, 25)},        {kIdContact, XYWH(80, R, 200, 25)},
        {kIdScreenshot, XYWH(W - 180, R, 80, 25)},     {kIdAddPicture, XYWH(W - 90, R, 80, 25)},
        {kIdPictures, XYWH(10, B, W - 20, L)},         {kIdSubmit, XYWH(S, H - 35, 80, 25)},
        {kIdCancel, XYWH(W - S - 80, H - 35, 80, 25)}, {kIdTypeWarning, XYWH(290, 10, 90, 20)},
        {kIdContentWarning, XYWH(120, 40, 320, 20)},
    };
}

int ResizedHeight(int outerWidth, int outerHeight, bool becameEmpty)
{
    const int d = static_cast<int>((outerWidth - 20) * 0.25);
    return becameEmpty ? outerHeight - d : outerHeight + d;
}

uikit::Rect StripCell(const uikit::Rect& client, int index)
{
    const int k = client.Width() / kMaxShownPictures;
    return {client.left + index * k + kStripInset, client.top + kStripInset,
            client.left + (index + 1) * k - kStripInset, client.bottom - kStripInset};
}

uikit::Rect FitThumbnail(const uikit::Rect& client, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    double x = client.left, y = client.top, w, h;
    if (width < height) {
        const double scale = static_cast<double>(client.Height()) / height;
        w = width * scale;
        h = client.Height();
        x = client.left + (client.Width() - w) / 2;
    } else {
        const double scale = static_cast<double>(client.Width()) / width;
        w = client.Width();
        h = height * scale;
        y = client.top + (client.Height() - h) / 2;
    }
    return {static_cast<int>(x + 1), static_cast<int>(y + 1), static_cast<int>(x + w - 1), static_cast<int>(y + h - 1)};
}

uikit::Rect FitPreview(const uikit::Rect& client, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    int w = width, h = height;
    if (client.Width() < width || client.Height() < height) {
        if (height < width) {
            w = client.Width();
            h = height * client.Width() / width;
        } else {
            h = client.Height();
            w = width * client.Height() / height;
        }
    }
    const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    return {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
}

}  // namespace feedback
