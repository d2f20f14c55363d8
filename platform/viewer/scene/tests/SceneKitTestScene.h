/*
 * Builds in-memory scenes with known shapes and coordinates for tests to draw, pick and measure. A
 * builder creates segments by path, gets back a key for each, and fills the segment through Get.
 * The /object segment has no geometry of its own: it includes library/model, so what lies below
 * that path is reached from it. The larger builder starts from the small scene and adds walls
 * under the same path, so they are reached the same way.
 */
#pragma once

#include "SceneKit/Scene.h"

// A small model as the fixtures lay it out: two floors, a block, axis lines, an object segment.
inline scene::Scene MakeSmallScene()
{
    using namespace scene;
    Scene s;
    const Key block = s.Create("/include library/block/door");
    s.Get(block)->shells.push_back(s.AddShell({0, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 2}, {0, 1, 2, 0, 2, 3}));
    const Key wall = s.Create("/include library/model/0/墙/Q1");
    // Both floors' walls share this shell, so they coincide in space: x 0 to 6, z 0 to 3, leaning
    // from y 0 to 0.2. Moving its points moves both.
    const Shell box = s.AddShell({0, 0, 0, 6, 0, 0, 6, 0.2f, 3, 0, 0.2f, 3}, {0, 1, 2, 0, 2, 3});
    s.Get(wall)->shells.push_back(box);
    s.Get(wall)->attrs.colour[kFace] = Rgb{0.8f, 0.5f, 0.25f};
    const Key inst = s.Create("/include library/model/0/门/M1");
    s.Get(inst)->includes.push_back(block);
    const Key axis = s.Create("/include library/model/0/axis/A");
    s.Get(axis)->lines.push_back({{0, -1, 0, 0, 7, 0}});
    s.Get(axis)->labels.push_back({0, -1.5f, 0, "A"});
    s.Get(axis)->attrs.options["type"] = "axis";
    s.Get(axis)->attrs.visible[kEdge] = true;
    s.Get(axis)->attrs.visible[kFace] = false;
    const Key wall2 = s.Create("/include library/model/1/墙/Q2");
    s.Get(wall2)->shells.push_back(box);
    const Key object = s.Create("/object");
    s.Get(object)->includes.push_back(s.Find("/include library/model"));
    s.entities["0"]["q1"] = wall;
    s.entities["0"]["m1"] = inst;
    s.entities["1"]["q2"] = wall2;
    s.axes["0"].insert(axis);
    s.userData = {1, 2, 3, 4};
    return s;
}

// A model big enough to fill the view: a ring of walls on two floors round the small scene's.
inline scene::Scene MakeBuilding()
{
    scene::Scene s = MakeSmallScene();
    for (int floor = 0; floor < 2; ++floor)
        for (int i = 0; i < 4; ++i) {
            // Even i run along y and odd i along x, 0.3 thick: i = 0 spans x 0 to 0.3, y 0 to 8,
            // and i = 3 spans x 0 to 12, y 8 to 8.3.
            const float x0 = i % 2 ? 0.0f : (i == 0 ? 0.0f : 12.0f), y0 = i % 2 ? (i == 1 ? 0.0f : 8.0f) : 0.0f;
            const float x1 = i % 2 ? 12.0f : x0 + 0.3f, y1 = i % 2 ? y0 + 0.3f : 8.0f;
            const float z0 = floor * 3.0f, z1 = z0 + 3.0f;
            // Points 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so n +
            // 4 lies above n; the triangle indices rely on this.
            const scene::Shell box = s.AddShell(
                {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1},
                {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7});
            const scene::Key k =
                s.Create("/include library/model/" + std::to_string(floor) + "/墙/W" + std::to_string(i));
            s.Get(k)->shells.push_back(box);
            s.Get(k)->attrs.colour[scene::kFace] = scene::Rgb{0.3f, 0.5f, 0.8f};
        }
    return s;
}
