// The rules of the panel archive that need no window: the program-wide working folder of the
// .pan files, the rows the archive lists, which of its commands the selection enables, the free
// name of a copy and the wing-area text.
#pragma once

#include "panels/pannello.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// ---- working folder --------------------------------------------------------------------------
// The folder every panel built from now on reads and writes (with a trailing separator): the one
// set last, or, before any is set, the settings file's "Panels"/"PathPannelli".
std::filesystem::path PanelsWorkingFolder();
// An empty path forgets the folder set.
void SetPanelsWorkingFolder(const std::filesystem::path& folder);
// Whether a folder was set in this run (what the program writes back at exit).
bool HasPanelsWorkingFolder();
// "Panels" beside the program, with its separator.
std::filesystem::path DefaultPanelsWorkingFolder();

// ---- list ------------------------------------------------------------------------------------
struct CPanelRow {
    std::string name; // the file name less ".pan"
    std::string type; // "Centinato", "Polistirolo", "Polistirolo CNC" or empty
    std::string note; // the description on one line
};

// The type text of a file's [Header] TipoPannello and [TipoDima] DimaTipo.
std::string PanelTypeText(int tipoPannello, int dimaTipo);
// One row per regular "*.pan" file of the folder, in the folder's order (the list sorts), except
// the CNC panels with a planform other than straight tapered. A file that cannot be read is a row
// of its name alone; a folder that cannot be read gives no rows.
std::vector<CPanelRow> ListPanelFiles(const std::filesystem::path& folder);

// [Header] TipoPannello (default -1) and [TipoDima] DimaTipo (default 0) of a panel's file in the
// folder, the name cleaned as every panel file name is.
int ReadPanelType(const std::filesystem::path& folder, const std::string& name);
int ReadTemplateType(const std::filesystem::path& folder, const std::string& name);
// The kind the archive builds for the panel: none when TipoPannello is neither 1 nor 2.
std::optional<PanelKind> ArchivePanelKind(const std::filesystem::path& folder, const std::string& name);

// ---- commands --------------------------------------------------------------------------------
namespace archive_cmd {
constexpr int kNewRibbed = 33083;
constexpr int kNewFoam = 33100;
constexpr int kNewCnc = 33125;
constexpr int kModify = 33084;
constexpr int kDelete = 33082;
constexpr int kDuplicate = 33085;
constexpr int kPlanformPreview = 33086;
constexpr int kPlanformDocument = 33087;
constexpr int kWingArea = 33127;
constexpr int kLayout = 33089;
constexpr int kContourLayout = 33096;
constexpr int kSheetsDocument = 33090;
constexpr int kContourDocument = 33091;
constexpr int kCutPathDocument = 33128;
constexpr int kExportGCode = 33122;
constexpr int kSimulation = 33124;
constexpr int kMould = 33129;
constexpr int kNoseLayout = 33092;
constexpr int kNoseDocument = 33093;
constexpr int kParameters = 33097;
constexpr int kHotWire = 33101;
constexpr int kCncSettings = 33126;
constexpr int kChangeFolder = 33130;
constexpr int kDefaultFolder = 33131;
} // namespace archive_cmd

// The commands of the menu, by menu, in menu order.
struct CArchiveMenu {
    int title; // string id of the menu's title
    std::vector<int> commands;
};
const std::vector<CArchiveMenu>& ArchiveMenus();
// The string id of a command's menu text.
int ArchiveMenuTextId(int command);

// Whether the command is enabled for `selected` rows, the single selected one of `kind` (none:
// a file of no kind). The mould command stays greyed while the program has no mould.
bool IsArchiveCommandEnabled(int command, int selected, std::optional<PanelKind> kind);

// ---- duplicate -------------------------------------------------------------------------------
// The name the copy of a .pan path takes: while a file of the candidate exists, a "~N" counter
// among its last seven characters counts up, otherwise "~1" is appended.
std::filesystem::path DuplicateCandidate(const std::filesystem::path& source);
// Copies the file to its candidate, created exclusively: a name taken meanwhile (another copy at
// the same time) moves on to the next candidate, and the copy appears whole or not at all. The
// copy's path, or none when the source cannot be read or no copy could be made.
std::optional<std::filesystem::path> DuplicatePanelFile(const std::filesystem::path& source);

// ---- area ------------------------------------------------------------------------------------
// "Area pannello = %.2lf dmq" or, in inches, "... pollici quadrati" of an area in mm².
std::string WingAreaText(double squareMillimetres, bool inches);

} // namespace velmora
