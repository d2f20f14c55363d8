#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// Results of a load, as the viewer reports them.
enum LoadResult : int {
    kLoadOtherVersion = 1,  // a scene file of another version
    kLoadDamaged = 2,       // not a scene file, or one that fails a check
    kLoaded = 100,
};

// Limits of what a file may hold; a file past one is damaged.
constexpr uint32_t kMaxSegments = 1u << 20;
constexpr uint32_t kMaxVertices = 1u << 24;  // per shell or polyline
constexpr int kMaxDepth = 64;
constexpr uint32_t kMaxNameBytes = 1024;
constexpr uint32_t kMaxTextBytes = 4096;
constexpr uint32_t kMaxUserDataBytes = 1u << 20;
constexpr uint32_t kSceneVersion = 1;

// "scene v1" (platform/viewer/SCENE.md). The same scene gives the same bytes.
KVX_API std::vector<uint8_t> WriteScene(const Scene& scene);
KVX_API bool WriteSceneFile(const Scene& scene, const std::string& path);
// A refused file leaves `out` as it was.
KVX_API int ReadScene(const uint8_t* data, size_t size, Scene& out);
KVX_API int LoadSceneFile(const std::string& path, Scene& out);

}  // namespace scene
