#pragma once

// A definition file's body (before its GBK encoding) with specs and types nested in one another, groups
// inside groups, a group outside any spec, missing names and keys without a text first.
inline constexpr const wchar_t kNestedDefinitions[] =
    LR"x(<root>
  <spec name="建筑"><category><spec name="内层"><type name="墙">
    <attr name="几何"><key name="高度(mm)">Height</key><key name="厚度">Thickness</key></attr>
    <type name="内墙"><attr name="材料"><key name="砼标号">ConcreteGrade</key></attr></type>
  </type></spec></category></spec>
  <attr name="散"><key name="长度">Length</key><attr name="内"><key name="深">Depth</key></attr></attr>
  <spec name="结构"><attr><key>Width</key><key name="空"/><key name="子"><b/>Depth</key></attr></spec>
</root>)x";
