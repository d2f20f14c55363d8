#include "FontSetup.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The drawings' text face (every design face but their own symbol face, which the export registers
// itself, maps to it: PaintKit/FontTable.h), as its package installs it. It is the only face their
// PDFs embed, so the configuration names its folder alone, with the system's rules the drawings meet:
// the rendering options (hinting, antialiasing, the LCD filter), the face's own rules, the user's and
// the machine's files, and the emboldening of a face without a bold style (the text face has none).
// Relative includes are looked up in the system's configuration folder. The system's font folders,
// their 21 caches and the rules for the generic families and other faces were four fifths of the
// font set-up, for fall-backs no drawing takes.
constexpr char kTextFaceFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char kConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
	<dir>/usr/share/fonts/truetype/wqy</dir>
	<include ignore_missing="yes">conf.d/10-hinting-slight.conf</include>
	<include ignore_missing="yes">conf.d/10-yes-antialias.conf</include>
	<include ignore_missing="yes">conf.d/11-lcdfilter-default.conf</include>
	<include ignore_missing="yes">conf.d/50-user.conf</include>
	<include ignore_missing="yes">conf.d/51-local.conf</include>
	<include ignore_missing="yes">conf.d/65-wqy-microhei.conf</include>
	<include ignore_missing="yes">conf.d/90-synthetic.conf</include>
	<cachedir>/var/cache/fontconfig</cachedir>
	<cachedir prefix="xdg">fontconfig</cachedir>
	<cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";

}  // namespace

void UseBatchFontConfiguration()
{
    // Without the text face where its package puts it, the system's configuration finds what there is.
    if (std::getenv("FONTCONFIG_FILE") || access(kTextFaceFile, R_OK) != 0) return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    // The system's own configuration stays in force when this one cannot be had.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
}
