/*
 * Reads the tables packed in an import zip: ImportArchive keeps the archive open and Member
 * unpacks one entry into memory, whose text SplitImportRows cuts into rows of unescaped fields. An
 * archive that does not open behaves like one without members.
 */
#include "PlatformServer/ImportFileTables.h"

#include <zip.h>

#include <memory>

#include "PlatformServer/WireText.h"

namespace platform_server {

namespace {

// Works in one pass from left to right, so an escaped backslash cannot start another escape: the
// three characters \\t become a backslash and a t, not a TAB. An unknown escape, or a backslash at
// the very end, stays as written.
std::string Unescaped(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += field[i];
        }
    }
    return out;
}

}  // namespace

struct ImportArchive::Zip {
    explicit Zip(zip_t* z) : archive(z) {}
    // Closes the archive without writing anything back to the file.
    ~Zip() { zip_discard(archive); }
    zip_t* archive;
};

ImportArchive::ImportArchive(const std::string& zipPath)
{
    int error = 0;
    if (zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error)) m_zip = std::make_unique<Zip>(archive);
}

// Defined after Zip because destroying m_zip needs the complete type.
ImportArchive::~ImportArchive() = default;

std::optional<std::string> ImportArchive::Member(const std::string& member, std::size_t maxBytes) const
{
    if (!m_zip) return std::nullopt;
    zip_t* archive = m_zip->archive;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size is tested before the buffer is allocated, so an oversized entry costs no
    // memory.
    if (zip_stat(archive, member.c_str(), ZIP_FL_ENC_GUESS, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > maxBytes)
        return std::nullopt;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, stat.index, 0), zip_fclose);
    if (!file) return std::nullopt;
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    zip_int64_t got = 0;
    // One read may return fewer bytes than asked for, hence the loop. An entry that ends early
    // yields nothing rather than a partial text, while an empty one yields an empty string.
    while (got < static_cast<zip_int64_t>(text.size())) {
        const zip_int64_t n = zip_fread(file.get(), text.data() + got, text.size() - got);
        if (n <= 0) return std::nullopt;
        got += n;
    }
    return text;
}

std::vector<std::vector<std::string>> SplitImportRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        // A last line without LF still counts as a row; a final LF adds no empty row after it.
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Escaping keeps TAB, CR and LF out of the fields, so splitting comes first.
        std::vector<std::string> fields = SplitAt(line, '\t');
        for (std::string& field : fields)
            if (field.find('\\') != std::string::npos) field = Unescaped(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

}  // namespace platform_server
