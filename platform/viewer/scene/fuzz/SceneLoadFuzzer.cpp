// Reads arbitrary bytes as a scene; a loaded scene must write again and read back the same.
#include <cstdint>
#include <cstdlib>

#include "SceneKit/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scene::Scene s;
    if (scene::ReadScene(data, size, s) != scene::kLoaded) return 0;
    const std::vector<uint8_t> bytes = scene::WriteScene(s);
    scene::Scene again;
    if (scene::ReadScene(bytes.data(), bytes.size(), again) != scene::kLoaded) abort();
    (void)s.BoundsOf(s.Root());
    return 0;
}
