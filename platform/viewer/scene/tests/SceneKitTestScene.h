#pragma once

#include "SceneKit/Scene.h"

// A small model as the fixtures lay it out: two floors, a block, axis lines, an object segment.
inline scene::Scene MakeSmallScene()
{
    using namespace scene;
    Scene s;
    const Key block = s.Create("/include library/block/door");
    Shell door;
    door.points = {0, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 2};
    door.triangles = {0, 1, 2, 0, 2, 3};
    s.Get(block)->shells.push_back(door);
    const Key wall = s.Create("/include library/model/0/墙/Q1");
    Shell box;
    box.points = {0, 0, 0, 6, 0, 0, 6, 0.2f, 3, 0, 0.2f, 3};
    box.triangles = {0, 1, 2, 0, 2, 3};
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
