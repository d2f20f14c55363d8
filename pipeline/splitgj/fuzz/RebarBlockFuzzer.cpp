// Feeds mutated blocks and item-template texts to the rebar block task. The input is the template
// part (items by line, their ten texts by TAB, UTF-8), a NUL byte, then the block's archive text.
// Every input must end as a run that succeeds or fails; a crash, a hang, a leak or undefined
// behaviour is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BlockTools.h"
#include "GJBlockTask.h"
#include "ModelExtrasTestKit/FakePublicFile.h"
#include "os/TextCodec.h"

namespace {

std::vector<QDDETempItem> Items(const std::string& text)
{
    std::vector<QDDETempItem> items;
    std::size_t start = 0;
    while (start < text.size() && items.size() < 64) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        QDDETempItem item;
        std::size_t field = start;
        for (int i = 0; i < 10 && field <= end; ++i) {
            std::size_t tab = text.find('\t', field);
            if (tab == std::string::npos || tab > end) tab = end;
            item.strText[i] = os::text::FromUtf8(text.substr(field, tab - field));
            field = tab + 1;
        }
        items.push_back(item);
        start = end + 1;
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    if (nul == std::string::npos) return 0;
    const std::string templates = input.substr(0, nul);
    const std::string block = input.substr(nul + 1);
    ModelExtrasTestKit::FakePublicFile service;
    service.templatesAnswer = true;
    service.billItems = Items(templates);
    service.normItems = service.billItems;
    BlockRecorder tool;
    GJBlock::CGJBlockTask task(&tool, &service);
    task.SetBlockData(block);
    task.Run();
    return 0;
}
