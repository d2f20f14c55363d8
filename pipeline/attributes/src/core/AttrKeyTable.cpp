/*
 * Turns a constant list of attribute numbers and English keys into look-ups by number and by GBK
 * bytes. The rows pass through an ordered map into one process-wide list, which adds each key's
 * GBK bytes and rank; two indexes are then built from that list, one holding ranks and the other
 * pointers to the list's elements. The shared list and indexes are built on first use, pulling in
 * what they depend on, so callers need no set-up call. They do not change afterwards, so returned
 * references and pointers stay valid until static destruction.
 */
#include "AttrKeyTable.h"

#include <iterator>
#include <set>
#include <unordered_map>

#include "os/TextCodec.h"

namespace AttrCatalog {

namespace {

// One row of the constant list. Row order matters only where a number repeats, because the map
// built from the rows sorts by number and keeps the first.
struct KeyRow {
    // Numbers may have gaps: 129 and 7001 have no row, so looking them up gives null. They run
    // from 0 to 78009, too sparse for one flat array.
    int number;
    const wchar_t* key;
};

// The keys are spelt as the model files spell them (CutCloumnHatBySlabEdge, BrichWallIntSWG,
// RigheAngle, WallEffectiveLenght); 63 stands twice.
const KeyRow kKeyRows[] = {
    {0, L"TopHeight"}, {1, L"BotHeight"}, {2, L"Elevation"}, {3, L"ProjectTopHeight"}, {4, L"ProjectBotHeight"},
    {5, L"InsertPtHeight"}, {6, L"StartHeight"}, {7, L"EndHeight"}, {8, L"CrossTopHeight"}, {9, L"CrossBotHeight"},
    {10, L"Height"}, {11, L"Thickness"}, {12, L"Category"}, {13, L"Depth"}, {14, L"Length"}, {15, L"Width"},
    {16, L"Volume"}, {17, L"Perimeter"}, {18, L"Area"}, {19, L"BottomArea"}, {20, L"Unit"}, {21, L"AseismicLevel"},
    {22, L"CutLengths"}, {23, L"CeilRule"}, {24, L"ProtectLayer"}, {25, L"TopProtectLayer"},
    {26, L"BotProtectLayer"}, {27, L"SpliceType"}, {28, L"HSpliceType"}, {29, L"VSpliceType"}, {30, L"GraphName"},
    {31, L"GraphNumber"}, {32, L"GeoMaterial"}, {33, L"CompSource"}, {34, L"CompType"}, {35, L"RenFang"},
    {36, L"SectionShape"}, {37, L"SectionSize"}, {38, L"PlaneShade"}, {39, L"FacadeShade"}, {40, L"SectionWidth"},
    {41, L"QVIMType"}, {42, L"HeightType"}, {43, L"SummaryType"}, {44, L"CompSourceType"}, {45, L"CompStatus"},
    {46, L"MaxSideLength"}, {47, L"ChangKuanBi"}, {48, L"ChangKuanHe"}, {49, L"SideArea"}, {50, L"LSideLength"},
    {51, L"RSideLength"}, {52, L"LSideArea"}, {53, L"RSideArea"}, {54, L"SSideArea"}, {55, L"ESideArea"},
    {56, L"SlopingAngle"}, {57, L"InclinedAngle"}, {58, L"TopArea"}, {59, L"TemplateOpenWidth"},
    {60, L"TemplateArea"}, {61, L"SectionPerimeter"}, {62, L"SectionArea"}, {63, L"RotationAngle"},
    {63, L"RotationAngle"}, {64, L"IsTopHeight"}, {65, L"CombinationPart"}, {66, L"OffsetDistance"},
    {67, L"SectHeight"}, {68, L"SectWidth"}, {69, L"ArcEdge"}, {70, L"HorizontalLength"}, {71, L"InclinedLength"},
    {72, L"ArcLength"}, {73, L"ProjectLength"}, {74, L"IncProjectLength"}, {75, L"CompOrder"},
    {76, L"TWaterproofThick"}, {77, L"SWaterproofThick"}, {78, L"BWaterproofThick"}, {79, L"HOffsetDistance"},
    {80, L"VOffsetDistance"}, {81, L"HSpacing"}, {82, L"VSpacing"}, {83, L"StartingDistance"},
    {84, L"CombinationType"}, {85, L"SubordinativeSide"}, {86, L"Diameter"}, {87, L"StartingBotHeight"},
    {88, L"IsDesignatedRange"}, {89, L"EarthHeight"}, {90, L"IsSet"}, {91, L"XScale"}, {92, L"YScale"},
    {93, L"ZScale"}, {94, L"SampleLength"}, {95, L"PingTaiWidth"}, {96, L"VRelOfst"}, {97, L"ZRelOfst"},
    {98, L"GeoText"}, {99, L"GeoColor"}, {100, L"GeoLayer"}, {101, L"JianZhuTopHeight"}, {102, L"JianZhuTopOfst"},
    {103, L"MaterialSide"}, {104, L"FuBanBiThick"}, {105, L"YiYuanBiThick"}, {106, L"DefSolidType"},
    {107, L"DefFaceInfo"}, {108, L"LineStyle"}, {109, L"LineColor"}, {110, L"FontColor"}, {111, L"FontHeight"},
    {112, L"FontAngle"}, {113, L"TriangleLength"}, {114, L"SerialNumber"}, {115, L"PicInfo"},
    {116, L"GeoTextShowStyle"}, {117, L"IsBotHeight"}, {118, L"CombinationName"}, {119, L"RelativeStyle"},
    {120, L"Direction"}, {121, L"IsInclined"}, {122, L"BelongComp"}, {123, L"ObjectVersion"}, {124, L"PicNoDisp"},
    {125, L"GeoTextAlignStyle"}, {126, L"Display3D"}, {127, L"BillQuotaRefID"}, {128, L"CommonCompRefID"},
    {130, L"LineWidth"}, {1000, L"Material"}, {1001, L"ConcreteMaterial"}, {1002, L"BrickMaterial"},
    {1003, L"MortarMaterial"}, {1004, L"ConcreteGrade"}, {1005, L"BrickGrade"}, {1006, L"MortarGrade"},
    {1007, L"DianCengConcreteGrade"}, {1008, L"WallConcreteGrade"}, {1009, L"BeamConcreteGrade"},
    {1010, L"SlabConcreteGrade"}, {1011, L"MTJConcreteGrade"}, {1012, L"BaseBeamConcreteGrade"},
    {1013, L"BaseFloorMaterial"}, {1014, L"WayOfMixing"}, {1015, L"BrickworkType"}, {1016, L"BrickworkStrength"},
    {1017, L"PlastererMaterial"}, {1018, L"WayOfConstruction"}, {1019, L"PatternType"},
    {1020, L"StripFootingType"}, {1021, L"EarthworkCategory"}, {1022, L"WayOfEarthCutting"},
    {1023, L"EarthMovingWork"}, {1024, L"BackfillWork"}, {1025, L"BackfillMaterial"}, {1026, L"SkirtingMaterial"},
    {1027, L"TopWaterproof"}, {1028, L"SideWaterproof"}, {1029, L"BotWaterproof"}, {1030, L"DLJConcreteGrade"},
    {2000, L"TiJiaoXian"}, {2001, L"QiangQun"}, {2002, L"FloorGround"}, {2003, L"TianPeng"}, {2004, L"DiaoDing"},
    {2005, L"InsideWallConcrete"}, {2006, L"InsideWallBrick"}, {2007, L"InsideWallOther"},
    {2008, L"AssociatedRooms"}, {2009, L"FirstFloorBotHeight"}, {2010, L"SideBotHeight"},
    {2011, L"SurfaceMaterial"}, {2012, L"InsulationLayer"}, {2013, L"MoistureBarrier"}, {2014, L"WallType"},
    {2015, L"PillarType"}, {2016, L"FootgripType"}, {3000, L"MidLineLength"}, {3001, L"LeftIsOuterWall"},
    {3002, L"RightIsOuterWall"}, {3003, L"IsHillWall"}, {3004, L"SSTEEL"}, {3005, L"ESTEEL"},
    {3006, L"ParapetHeight"}, {4000, L"HaunchingLength"}, {4001, L"SingleEdgeLength"},
    {4002, L"StartSingleEdgeLength"}, {4003, L"EndSingleEdgeLength"}, {4004, L"HeightOfArch"},
    {4005, L"HeightOfBeamStriding"}, {4006, L"OffsetOfBeamStriding"}, {4007, L"FrameBeamType"},
    {4008, L"RFEarSide"}, {5000, L"SlabType"}, {5001, L"YZBType"}, {5002, L"ProjectedPerimeter"},
    {5003, L"ProjectedArea"}, {5004, L"InstallMethod"}, {5005, L"TreadWidth"}, {5006, L"TreadHeight"},
    {5007, L"TreadCount"}, {5008, L"IsCarRamp"}, {5009, L"IsDeductStair"}, {6000, L"HeightOfMaYaCha"},
    {6001, L"WidthOfMaYaCha"}, {6002, L"CutCloumnHatBySlabEdge"}, {6003, L"WallColumnType"}, {6004, L"SideType"},
    {6005, L"IsSelfSet"}, {6006, L"ZhuQiangXiangJiao"}, {6007, L"ZhuWaiQiangXiangJiao"},
    {6008, L"TuChuQiangCeShu"}, {6009, L"SideAngleArea"}, {7000, L"OpenMethod"}, {7002, L"DoorsNumber"},
    {7003, L"BrightOrNot"}, {7004, L"HardwareMaterial"}, {7005, L"Paint"}, {7006, L"PaintTime"},
    {7007, L"ThicknessOfFrame"}, {7008, L"CornerThickness1"}, {7009, L"CornerThickness2"}, {7010, L"OpenAngle"},
    {7011, L"EmbedSite"}, {8000, L"ThicknessOfChuTiaoBan"}, {8001, L"ThicknessOfLanBan"},
    {8002, L"HeightOfLanBan"}, {8003, L"LengthOfNearbyWall"}, {8004, L"RailingLength"},
    {8005, L"LanBanConcreteGrade"}, {8006, L"LanBanWayOfConstruction"}, {8007, L"LanBanPatternType"},
    {8008, L"DiCengWayOfConstruction"}, {8009, L"DiCengPatternType"}, {8010, L"CoverMaterial"},
    {8011, L"CSCategory"}, {8012, L"CSCategorySetting"}, {8013, L"WallWayOfConstruction"},
    {8014, L"WallPatternType"}, {8015, L"BeamWayOfConstruction"}, {8016, L"BeamPatternType"},
    {8017, L"SlabWayOfConstruction"}, {8018, L"SlabPatternType"}, {8019, L"WallWaterstop"},
    {8020, L"SlabWaterstop"}, {8021, L"ProtectiveWall"}, {8022, L"MTJWayOfConstruction"},
    {8023, L"MTJPatternType"}, {8024, L"BaseBeamWayOfConstruction"}, {8025, L"BaseBeamPatternType"},
    {8026, L"MTJWaterstop"}, {8027, L"AreaCoefficient"}, {8028, L"CornerCount"}, {8029, L"RailingCount"},
    {8030, L"ColumnCount"}, {8031, L"RailingSP"}, {8032, L"RailingSA"}, {8033, L"HandrailSP"},
    {8034, L"HandrailSA"}, {8035, L"ColumnSP"}, {8036, L"ColumnSA"}, {8037, L"RailingHeight"},
    {8038, L"RailingEHeight"}, {8039, L"HandrailHeight"}, {8040, L"ColumnHeight"}, {8041, L"ColumnEHeight"},
    {8042, L"DLJPatternType"}, {8043, L"DLJWayOfConstruction"}, {8044, L"BrichWallIntSWG"},
    {9000, L"WorkingFaceWidth"}, {9001, L"ProtractWidth"}, {9002, L"EarthCuttingTopHeight"},
    {9003, L"BackfillTopHeight"}, {9004, L"SlopingCoefficient"}, {9005, L"SlopingType"}, {9006, L"SlopingValue"},
    {9007, L"HoleDeep"}, {9008, L"TFZHThickness1"}, {9009, L"TFZHThickness2"}, {9010, L"TFZHThickness3"},
    {9011, L"TFZHThickness4"}, {9012, L"TFZHThickness5"}, {9013, L"MTJType"}, {9014, L"BasisType"},
    {9015, L"WaTuDepth"}, {9016, L"DiCaoWidth"}, {9017, L"DianCengWidth"}, {9018, L"DiCaoRatio"},
    {9019, L"BasisDepth"}, {9020, L"CutBySlab"}, {9021, L"XJZCriterion"}, {9022, L"CupCriterion"},
    {9023, L"EqualSixSide"}, {9024, L"EqualEightSide"}, {9025, L"Average"}, {9026, L"RigheAngle"},
    {9027, L"RectangleCriterion"}, {9028, L"XSteelAngle"}, {9029, L"YSteelAngle"}, {9030, L"WallEffectiveLenght"},
    {9031, L"BaseEffectiveLenght"}, {9032, L"MeltPitSideArea"}, {9033, L"MeltPitMidArea"},
    {9034, L"BackfillVolume"}, {9035, L"EarthCuttingVolume"}, {9036, L"BeamGaoKuanBi"},
    {9037, L"MTJWaterproofThick"}, {9038, L"BevelType"}, {20000, L"ConduitMaterial"}, {20001, L"ConduitDiameter"},
    {20002, L"ConnectMode"}, {20003, L"ThicknessOfConduit"}, {20004, L"ThicknessOfProtection"},
    {20005, L"ConduitPress"}, {20006, L"Standard"}, {20007, L"D0Standard"}, {20008, L"Weight"},
    {20009, L"CompName"}, {20010, L"Model"}, {20011, L"Pattern"}, {20012, L"ThicknessofTank"},
    {20013, L"EquipedHeight"}, {20014, L"OvenproofGrade"}, {20015, L"MaxSingleCore"}, {20016, L"CoverBoard"},
    {20017, L"LengthOfSingle"}, {20018, L"SelectedPipeline"}, {20019, L"TubeType"}, {20020, L"NameType"},
    {20021, L"LampStandard"}, {20022, L"DownLeadModel"}, {20023, L"WindCliqueType"}, {20024, L"NumOfFlange"},
    {20025, L"StandardOfFlange"}, {20026, L"DLPType"}, {20027, L"AreaOfSinglePiece"}, {20028, L"BoilerType"},
    {20029, L"StreamOutputRate"}, {20030, L"QuantityOfHeat"}, {20031, L"AreaOfCooling"}, {20032, L"RadiatorType"},
    {20033, L"RadiatorModel"}, {20034, L"NumOfRadiator"}, {20035, L"SThickness"}, {20036, L"SWidth"},
    {20037, L"SLength"}, {20038, L"CompPress"}, {20039, L"SystemCode"}, {20040, L"MEPCompStyle"},
    {20041, L"Component"}, {20042, L"LayMethod"}, {20043, L"RadiusCurvature"}, {20044, L"NoiseElimination"},
    {20045, L"DuctFitType"}, {20046, L"TubingInfo"}, {20047, L"LeadConInfo"}, {20048, L"InstallSite"},
    {20049, L"InstallMode"}, {20050, L"FlushMode"}, {20051, L"PhaseNumber"}, {20052, L"WireCoreMaterial"},
    {20053, L"WireCoreNumber"}, {20054, L"Structure"}, {20055, L"WireLayoutMode"}, {20056, L"NumOfLead"},
    {20057, L"CompMaterial"}, {20058, L"ElectricCurrent"}, {20059, L"NumOfHole"}, {20060, L"NumOfUnit"},
    {20061, L"MaterialType"}, {20062, L"PropertyLength"}, {20063, L"PictureName"}, {20064, L"GraLib2dOffsetX"},
    {20065, L"GraLib2dOffsetY"}, {20066, L"GraLib3dOffsetX"}, {20067, L"GraLib3dOffsetY"},
    {20068, L"GraLib3dOffsetZ"}, {20069, L"ZhiJiaPsetA1"}, {20070, L"ZhiJiaPsetA2"}, {20071, L"ZhiJiaPsetB1"},
    {20072, L"ZhiJiaPsetB2"}, {20073, L"ZhiJiaPsetH1"}, {20074, L"ZhiJiaPsetH2"}, {20075, L"ZhiJiaPsetT1"},
    {20076, L"ZhiJiaPsetT2"}, {20077, L"ZhiJiaPsetC"}, {20078, L"ZhiJiaPsetD"}, {20079, L"ZhiJiaPsetL1"},
    {20080, L"ZhiJiaPsetL2"}, {20081, L"ZhiJiaPsetL3"}, {20082, L"ZhiJiaPsetL4"}, {20083, L"MaterialOfProtection"},
    {20084, L"ConduitOil"}, {20085, L"ZhiJiaOil"}, {20086, L"GraLib2dProjection"}, {20087, L"GraLib3dSizeByPipe"},
    {20088, L"FireproofLimit"}, {50003, L"MRBaseBotProtectLayer"}, {50004, L"MRBotProtectLayer"},
    {50005, L"MRTopProtectLayer"}, {50006, L"MRSideProtectLayer"}, {70000, L"DoorColDepth"},
    {70001, L"OpenNumber"}, {70002, L"EveryOpenDivNumber"}, {72000, L"FloorNumber"}, {72001, L"FloorRoomNumber"},
    {72002, L"FloorHeight"}, {72003, L"KaiDistance"}, {72004, L"JinDistance"}, {72005, L"ZhouLangWidth"},
    {72006, L"LouTiPos"}, {72007, L"WuDingPattern"}, {74000, L"BZJSideLen"}, {74001, L"BZJHeightLen"},
    {74002, L"TowerHeight"}, {74003, L"DiaoBiLen"}, {74004, L"PingHengBiLen"}, {74005, L"StartDiaoBiAngle"},
    {74006, L"IsShowRotateRadius"}, {74007, L"JiaoXiangLength"}, {74008, L"JiaoXiangWidth"},
    {74009, L"JiaoXiangHeight"}, {74010, L"DaoGuiJiaHeight"}, {74011, L"LeftXiangStopHeight"},
    {74012, L"RightXiangStopHeight"}, {76000, L"BuJu"}, {76001, L"LGHengJu"}, {76002, L"LGZongJu"},
    {76003, L"DBHuLanHeight"}, {76004, L"HGNeiShenLen"}, {76005, L"HGWaiShenLen"}, {76006, L"SDGDistToEarth"},
    {76007, L"ZHGRelPos"}, {76008, L"EachBuHorZGNum"}, {76009, L"EachKuaHorHGNum"}, {76010, L"EachBuVerZGNum"},
    {76011, L"HorKuaNum"}, {76012, L"VerBuNum"}, {76013, L"HorDivKuaNum"}, {76014, L"NeiWaiCeOption"},
    {76015, L"VerDivBuBuZhi"}, {76016, L"PaiBuRotationAngle"}, {76017, L"VerDivBuNum"}, {76018, L"VerKuaNum"},
    {76019, L"VerDivKuaNum"}, {76020, L"XInsertVal"}, {76021, L"YInsertVal"}, {78000, L"DimensionType"},
    {78001, L"LengthA"}, {78002, L"LengthB"}, {78003, L"LengthC"}, {78004, L"LengthD"}, {78005, L"LengthE"},
    {78006, L"LengthF"}, {78007, L"IsTmpGeo"}, {78008, L"DongRelProjFile"}, {78009, L"DongRelProjSpecialty"},
};

}  // namespace

// Makes a fresh table on each call and returns it by value, so a caller may change its copy
// without touching the shared name list. `FindAttrKey` serves a single number without this
// rebuild.
AttrKeyTable BuildAttrKeyTable()
{
    AttrKeyTable table;
    // `emplace` does nothing for a number already present, which is what makes the first row win;
    // assigning through `operator[]` would let the last one win. Of the two rows for 63 the second
    // is dropped here.
    for (const KeyRow& row : kKeyRows) table.emplace(row.number, row.key);
    return table;
}

// Counts rows, not distinct numbers: with 63 listed twice it is one more than the size of the
// built table. The bound for ranks is `AttrKeyNames().size()`.
int AttrKeyTableRows() { return static_cast<int>(std::size(kKeyRows)); }

// Works in two passes, because a rank depends on the whole set of keys and is not known while the
// list is still being filled. Adding or renaming a key can shift the ranks of others, so a rank
// should not be stored beyond the running process.
const std::vector<AttrKeyName>& AttrKeyNames()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // list has to stay unmodified afterwards, since `FindAttrKey` hands out pointers to its
    // elements and a reallocation would leave them dangling.
    static const std::vector<AttrKeyName> names = [] {
        std::vector<AttrKeyName> list;
        // Walking the map gives the list ascending number order. The temporary map lives until the
        // loop ends, and the key is copied out of it. `rank` stays at its default 0 until the last
        // loop below.
        for (const auto& [number, key] : BuildAttrKeyTable()) list.push_back({number, key, os::text::ToGbk(key)});
        // The sorted set gives the key order and folds a key held under two numbers into one
        // place. For ASCII keys this order agrees with the UTF-16 unit order by which
        // `CollectOwnAttributes` sorts user attributes' names, and its merge of the two sorted
        // runs relies on that.
        std::set<std::wstring> keys;
        for (const AttrKeyName& name : list) keys.insert(name.key);
        // The rank is the number of distinct keys that sort before this one: `ArcEdge` (69) gets
        // 0, `ArcLength` (72) gets 1 and `Area` (18) gets 2. `find` cannot miss, as the set was
        // filled from this same list. `distance` steps through the set node by node, which is slow
        // but runs once. Ranks stay below the list's size, which `IndexGroups` relies on when it
        // sizes `byRank`.
        for (AttrKeyName& name : list)
            name.rank = static_cast<int>(std::distance(keys.begin(), keys.find(name.key)));
        return list;
    }();
    return names;
}

// Lets a definition's key, which comes as GBK bytes, be matched to its rank when definitions are
// indexed. It is a multimap because two different keys could encode to the same bytes, and both
// ranks must then be found. A key outside the table has no entry here, so its definition is
// reachable only through the group's `byKey`.
const std::unordered_multimap<std::string, int>& AttrKeyRanksByGbk()
{
    static const std::unordered_multimap<std::string, int> ranks = [] {
        std::unordered_multimap<std::string, int> map;
        std::set<int> seen;  // a key of two numbers has one rank
        // `insert` reports whether the rank is new. Without that test a key under two numbers
        // would be entered twice with the same rank, and `ForEachAttrKeyRank` would call its
        // visitor twice for it.
        for (const AttrKeyName& name : AttrKeyNames())
            if (seen.insert(name.rank).second) map.emplace(name.gbk, name.rank);
        return map;
    }();
    return ranks;
}

// Returns a pointer into the shared name list, so the caller must not free it but may keep it:
// `CollectOwnAttributes` stores pointers to the `key` and `gbk` texts in its entries.
const AttrKeyName* FindAttrKey(int number)
{
    // The low numbers, which most values have, in a table by number; the rest by hash.
    constexpr int kLow = 1024;
    // Splits the numbers by range: 1023 is the last with a direct slot, so `EarthMovingWork` is
    // read from the array, while 1024, `BackfillWork`, goes through the hash.
    struct Index {
        // The initialiser sets the slots to null, so a low number without a key, such as 129,
        // reads as null with no further check.
        const AttrKeyName* low[kLow] = {};
        std::unordered_map<int, const AttrKeyName*> high;
    };
    static const Index index = [] {
        Index built;
        // Must bind by reference: the index keeps addresses, and that of a copied loop variable
        // would dangle once the loop moved on.
        for (const AttrKeyName& name : AttrKeyNames()) {
            if (name.number >= 0 && name.number < kLow)
                built.low[name.number] = &name;
            else
                built.high.emplace(name.number, &name);
        }
        return built;
    }();
    // This range test must match the one used when filling; if they differed, a number could be
    // stored in one part and looked for in the other. A negative number fails it and then misses
    // in the hash, giving null.
    if (number >= 0 && number < kLow) return index.low[number];
    const auto it = index.high.find(number);
    return it == index.high.end() ? nullptr : it->second;
}

}  // namespace AttrCatalog
