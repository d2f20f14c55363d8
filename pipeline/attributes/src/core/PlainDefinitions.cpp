#include "PlainDefinitions.h"

#include <string>

namespace AttrCatalog {
namespace {

// The C locale's white space, which the XML reader skips and condenses.
bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The XML reader's names in its legacy encoding: a byte from 127 up counts as a letter.
bool NameStart(unsigned char c) { return c >= 127 || Letter(c) || c == '_'; }

bool NameChar(unsigned char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

class PlainReader {
public:
    PlainReader(std::string_view bytes, std::vector<DefinitionRecord>& records) : s_(bytes), records_(records) {}

    bool Document()
    {
        SkipBlanks();
        if (Starts("<?xml")) {
            if (!Declaration()) return false;
            SkipBlanks();
        }
        if (!Starts("<") || pos_ + 1 >= s_.size() || !NameStart(static_cast<unsigned char>(s_[pos_ + 1]))) return false;
        if (!OpenTag()) return false;
        while (!open_.empty()) {
            SkipBlanks();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] != '<') {
                if (!Text()) return false;
            } else if (Starts("</")) {
                if (!CloseTag()) return false;
            } else if (pos_ + 1 < s_.size() && NameStart(static_cast<unsigned char>(s_[pos_ + 1]))) {
                if (!OpenTag()) return false;
            } else {
                return false;  // a comment, CDATA, a processing instruction or another node
            }
        }
        SkipBlanks();
        return pos_ == s_.size();
    }

private:
    struct Key {
        std::string_view label;
        std::string text;
    };
    struct Element {
        std::string_view name;
        std::string_view nameValue;  // the "name" attribute, empty when there is none
        bool childSeen = false;
        bool firstIsText = false;
        std::string firstText;
        std::vector<Key> keys;  // of an "attr": its "key" children whose first child is a text
    };

    bool Starts(std::string_view what) const { return s_.substr(pos_, what.size()) == what; }
    void SkipBlanks()
    {
        while (pos_ < s_.size() && Blank(s_[pos_])) ++pos_;
    }
    std::string_view Name()
    {
        const size_t from = pos_;
        if (pos_ < s_.size() && NameStart(static_cast<unsigned char>(s_[pos_])))
            while (++pos_ < s_.size() && NameChar(static_cast<unsigned char>(s_[pos_]))) {}
        return s_.substr(from, pos_ - from);
    }
    // name = "value" or 'value'; false where the reader would read it otherwise.
    bool Attribute(std::string_view& name, std::string_view& value)
    {
        name = Name();
        if (name.empty()) return false;
        SkipBlanks();
        if (!Starts("=")) return false;
        ++pos_;
        SkipBlanks();
        if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return false;
        const size_t end = s_.find(s_[pos_], pos_ + 1);
        if (end == std::string_view::npos) return false;
        value = s_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        // The reader turns a carriage return into a line feed.
        return value.find('\r') == std::string_view::npos;
    }
    // The reader ends its declaration at the first '>' and reads only these three as attributes.
    bool Declaration()
    {
        pos_ += 5;
        if (pos_ >= s_.size() || !Blank(s_[pos_])) return false;
        for (;;) {
            SkipBlanks();
            if (Starts("?>")) {
                pos_ += 2;
                return true;
            }
            std::string_view name, value;
            if (!Attribute(name, value)) return false;
            if (name != "version" && name != "encoding" && name != "standalone") return false;
            if (value.find('>') != std::string_view::npos) return false;
        }
    }
    bool OpenTag()
    {
        ++pos_;  // '<'
        Element e;
        e.name = Name();
        std::vector<std::string_view> names;
        for (;;) {
            SkipBlanks();
            if (pos_ >= s_.size()) return false;
            if (s_[pos_] == '/') {
                if (!Starts("/>")) return false;
                pos_ += 2;
                Opened(std::move(e));
                return Closed();
            }
            if (s_[pos_] == '>') {
                ++pos_;
                Opened(std::move(e));
                return true;
            }
            std::string_view name, value;
            if (!Attribute(name, value)) return false;
            for (std::string_view seen : names)
                if (seen == name) return false;  // the reader refuses an attribute given twice
            names.push_back(name);
            if (name == "name") e.nameValue = value;
        }
    }
    void Opened(Element&& e)
    {
        if (!open_.empty()) open_.back().childSeen = true;
        open_.push_back(std::move(e));
    }
    // Blanks at the ends dropped, a run of them inside one space; it ends at the next '<'.
    bool Text()
    {
        std::string text;
        bool blank = false;
        for (; pos_ < s_.size() && s_[pos_] != '<'; ++pos_) {
            if (Blank(s_[pos_])) {
                blank = true;
                continue;
            }
            if (blank) text += ' ';
            blank = false;
            text += s_[pos_];
        }
        if (pos_ >= s_.size()) return false;
        Element& e = open_.back();
        if (!e.childSeen) {
            e.firstIsText = true;
            e.firstText = std::move(text);
        }
        e.childSeen = true;
        return true;
    }
    bool CloseTag()
    {
        const std::string_view name = open_.back().name;
        pos_ += 2;
        if (s_.substr(pos_, name.size()) != name) return false;
        pos_ += name.size();
        SkipBlanks();
        if (!Starts(">")) return false;
        ++pos_;
        return Closed();
    }
    // The innermost element ends: a key goes to its "attr", and an "attr" gives its keys, after every
    // group inside it, in document order.
    bool Closed()
    {
        Element e = std::move(open_.back());
        open_.pop_back();
        if (e.name == "key" && e.firstIsText && !open_.empty() && open_.back().name == "attr")
            open_.back().keys.push_back({e.nameValue, std::move(e.firstText)});
        if (e.name != "attr" || e.keys.empty()) return true;
        // The outermost enclosing "spec" and "type".
        std::string_view domain, component;
        bool haveDomain = false, haveComponent = false;
        for (const Element& up : open_) {
            if (!haveDomain && up.name == "spec") {
                domain = up.nameValue;
                haveDomain = true;
            }
            if (!haveComponent && up.name == "type") {
                component = up.nameValue;
                haveComponent = true;
            }
        }
        for (Key& key : e.keys) {
            DefinitionRecord& record = records_.emplace_back();
            record.domain = domain;
            record.component = component;
            record.key = std::move(key.text);
            record.group = e.nameValue;
            record.label = key.label;
        }
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::vector<Element> open_;
    std::vector<DefinitionRecord>& records_;
};

}  // namespace

bool ReadPlainDefinitions(std::string_view bytes, std::vector<DefinitionRecord>& records)
{
    // NUL ends the reader's text; '&' starts a reference.
    if (bytes.find('\0') != std::string_view::npos || bytes.find('&') != std::string_view::npos) return false;
    std::vector<DefinitionRecord> read;
    if (!PlainReader(bytes, read).Document()) return false;
    records = std::move(read);
    return true;
}

}  // namespace AttrCatalog
