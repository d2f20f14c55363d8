#include "FontSetup.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The drawings' text face (every design face but the rebar symbol face maps to it, PaintKit's font table),
// where Debian's fonts-wqy-microhei puts it.
constexpr char kTextFaceFile[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The faces the exported drawings meet and nothing else: the text face, and DejaVu, the system's first
// fall-back after it (a glyph the text face lacks) and its sans-serif. Of conf.d only the rendering
// options (hinting, antialiasing, the LCD filter), the sans-serif a family without a generic name gets,
// the user's and the machine's own files and the emboldening of a face without a bold style (the text
// face has none); sans-serif prefers the two faces in the system's order. Relative includes are looked
// up in the system's configuration folder. The system's other rules (aliases and classes of faces the
// drawings never ask for, their fall-back order among fonts they never reach) were nearly all of the
// parse, and every installed font folder's cache was read.
constexpr char kConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
	<dir>/usr/share/fonts/truetype/wqy</dir>
	<dir>/usr/share/fonts/truetype/dejavu</dir>
	<include ignore_missing="yes">conf.d/10-hinting-slight.conf</include>
	<include ignore_missing="yes">conf.d/10-yes-antialias.conf</include>
	<include ignore_missing="yes">conf.d/11-lcdfilter-default.conf</include>
	<include ignore_missing="yes">conf.d/49-sansserif.conf</include>
	<include ignore_missing="yes">conf.d/50-user.conf</include>
	<include ignore_missing="yes">conf.d/51-local.conf</include>
	<include ignore_missing="yes">conf.d/90-synthetic.conf</include>
	<alias binding="same">
		<family>sans-serif</family>
		<prefer><family>DejaVu Sans</family><family>WenQuanYi Micro Hei</family></prefer>
	</alias>
	<cachedir>/var/cache/fontconfig</cachedir>
	<cachedir prefix="xdg">fontconfig</cachedir>
	<cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";

}  // namespace

void UseBatchFontConfiguration()
{
    if (std::getenv("FONTCONFIG_FILE") || ::access(kTextFaceFile, R_OK) != 0) return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    // The system's own configuration stays in force when this one cannot be had.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
}
