#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ModelDbTestKit/ModelBuilder.h"

// The files that the package inspection and the version probe read, written into a test's folder.
// Paths are UTF-8 folders without a trailing '/'; every writer replaces what was there and returns
// false when something could not be written.
namespace ProjectTestKit {

// One row of the model database's version table "QVIMModel_Version" (product 0 rebar, 1 civil
// works, 2 installation; a nullopt version stores NULL).
using ModelVersionRow = ModelDbTestKit::VersionRow;

// A model database (the model builder's, empty but for the version rows).
bool WriteModelDatabase(const std::string& dbPath, const std::vector<ModelVersionRow>& rows);

// A model package: a zip archive holding the database as the member `dbMember` (for example
// "Model.ld" or "data/Model.ld"), plus a member "model.xml" that is not a database.
bool WriteModelPackage(const std::string& packagePath, const std::string& dbMember,
                       const std::vector<ModelVersionRow>& rows);

// "project.ys" of a cost project: the text in GBK, as the cost application writes it.
bool WriteCostProjectFile(const std::string& folder, const std::wstring& text);
// The usual head of a cost project file with the two version attributes (omitted when nullopt).
std::wstring CostProjectText(const std::optional<std::wstring>& createVersion,
                             const std::optional<std::wstring>& editeVersion);

// "ProjInfo.ini" with the line "version=<value>" in section "tavrelcal", the value as given
// (blanks and quotes included).
bool WriteProjInfo(const std::string& folder, const std::wstring& versionValue);

// "tavrelproj.zemv": a zip archive whose member "tavrelproj.xml" holds `xml` (UTF-8).
bool WriteEditionArchive(const std::string& folder, const std::string& xml);
// The edition document: element 工程数据 with the attribute ProjType, or without it for nullopt.
std::string EditionXml(const std::optional<std::wstring>& projType);

// "project.ld": an SQLite database with the table pj_projectmode(mode) holding the values in
// order; with `withTable` false the database has no such table.
bool WriteProjectModeDatabase(const std::string& folder, const std::vector<int>& modes, bool withTable = true);

}  // namespace ProjectTestKit
