#include "FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace {

// The system's font folders and caches (as its fonts.conf names them), and of its conf.d the rules
// the exported drawings meet: the rendering options (hinting, antialiasing, the LCD filter), the
// generic families and their fall-back order (a glyph the text face lacks), the user's and the
// machine's own files, and the emboldening of a face without a bold style (the text face has none).
// Relative includes are looked up in the system's configuration folder. The other files (aliases of
// metric-compatible faces, other faces' own rules, bitmap-font rules) were nearly all of the parse.
constexpr char kConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
	<dir>/usr/share/fonts</dir>
	<dir>/usr/local/share/fonts</dir>
	<dir prefix="xdg">fonts</dir>
	<dir>~/.fonts</dir>
	<include ignore_missing="yes">conf.d/10-hinting-slight.conf</include>
	<include ignore_missing="yes">conf.d/10-yes-antialias.conf</include>
	<include ignore_missing="yes">conf.d/11-lcdfilter-default.conf</include>
	<include ignore_missing="yes">conf.d/45-generic.conf</include>
	<include ignore_missing="yes">conf.d/45-latin.conf</include>
	<include ignore_missing="yes">conf.d/49-sansserif.conf</include>
	<include ignore_missing="yes">conf.d/50-user.conf</include>
	<include ignore_missing="yes">conf.d/51-local.conf</include>
	<include ignore_missing="yes">conf.d/60-generic.conf</include>
	<include ignore_missing="yes">conf.d/60-latin.conf</include>
	<include ignore_missing="yes">conf.d/65-nonlatin.conf</include>
	<include ignore_missing="yes">conf.d/65-wqy-microhei.conf</include>
	<include ignore_missing="yes">conf.d/69-unifont.conf</include>
	<include ignore_missing="yes">conf.d/90-synthetic.conf</include>
	<cachedir>/var/cache/fontconfig</cachedir>
	<cachedir prefix="xdg">fontconfig</cachedir>
	<cachedir>~/.fontconfig</cachedir>
</fontconfig>
)";

}  // namespace

void UseBatchFontConfiguration()
{
    if (std::getenv("FONTCONFIG_FILE")) return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    // The system's own configuration stays in force when this one cannot be had.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
}
