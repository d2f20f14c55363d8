/*
 * Holds two readers of definition files against each other: ReadPlainDefinitions, which works on
 * bytes in memory, and the XML reader, which is loaded from a module and works on a path. For
 * files of a simple form both must give the same records in the same order. For anything else the
 * plain reader must return false and leave its output alone, so that the XML reader can decide.
 * The two tests thus mark the border of the simple form from both sides.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "AttrCatalogXml/DefinitionFile.h"
#include "NestedDefinitions.h"
#include "PlainDefinitions.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

using AttrCatalog::DefinitionRecord;

// Ties references to the five compared fields, so the record has to outlive the result. A field
// that is not listed here is not compared.
auto Fields(const DefinitionRecord& r) { return std::tie(r.domain, r.component, r.key, r.group, r.label); }

// A plain definition file is read straight from its bytes, with the keys the XML reader gives for it;
// any other is left to the XML reader.
class PlainDefinitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader is a part that lies beside the test program and is reached through its
        // entry's name; without it there is nothing to compare with, so SetUp stops the test.
        module_ = os::LoadModule(os::GetProgramFolder() + AttrCatalog::kDefinitionReaderPart);
        ASSERT_TRUE(module_);
        xmlRead_ = reinterpret_cast<AttrCatalog::ReadDefinitionsEntry>(
            os::FindSymbol(module_, AttrCatalog::kReadDefinitionsEntry));
        ASSERT_TRUE(xmlRead_);
    }
    void TearDown() override { os::FreeModule(module_); }

    // The XML reader's keys of the bytes; false when it does not load them.
    bool XmlRead(const std::string& bytes, std::vector<DefinitionRecord>& records)
    {
        const std::string path = temp_.Path() + "definitions.xml";
        // Every call overwrites the same file. The temporary stream closes it before the reader
        // opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return xmlRead_(path, records);
    }
    void ExpectSameKeys(const std::string& bytes, const std::string& what)
    {
        std::vector<DefinitionRecord> plain, xml;
        // A failed ASSERT leaves only this helper, not the test, so the remaining cases still run.
        ASSERT_TRUE(AttrCatalog::ReadPlainDefinitions(bytes, plain)) << what;
        ASSERT_TRUE(XmlRead(bytes, xml)) << what;
        // Checked first because the loop below indexes both lists by the size of one.
        ASSERT_EQ(plain.size(), xml.size()) << what;
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(Fields(plain[i]), Fields(xml[i])) << what << " key " << i;
    }

    TestKit::TempFolder temp_{"plaindefs"};
    os::ModuleHandle module_{};
    AttrCatalog::ReadDefinitionsEntry xmlRead_ = nullptr;
};

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n";

TEST_F(PlainDefinitions, PlainFilesGiveTheXmlReadersKeys)
{
    // The cases hold no expected keys; the XML reader's answer is the measure. Some bodies go to
    // the edge of the form: id='1'name='g' has no blank between its attributes, and '>' and quotes
    // stand unescaped in texts. Names such as spec-x, attr.b and key:c begin like known elements
    // but go on, so a reader that compared only the beginning of a name could differ here.
    const struct {
        const char* what;
        std::wstring body;
    } cases[] = {
        {"nested specs and types, groups inside groups", kNestedDefinitions},
        {"blanks inside and around a key's text",
         L"<r><attr name=\"g\"><key name=\"a\">  Height \r\n \t Width\v\f</key>"
         L"<key name=\"b\">\n   </key><key name=\"c\"></key></attr></r>"},
        {"carriage returns between everything",
         L"<r>\r\n <spec name=\"s\">\r\n  <attr name=\"g\">\r\n   <key name=\"a\">Height</key>\r\n  </attr>\r\n "
         L"</spec>\r\n</r>\r\n"},
        {"single quotes, no blank between attributes, other attributes",
         L"<r><attr id='1'name='g' x=\"y\"><key  name = 'a'  unit=\"mm\" >Height</key ><key "
         L"name=\"q'\">W</key></attr></r>"},
        {"the root a group; keys outside a group; a group inside a key",
         L"<attr name=\"top\"><key name=\"a\">Height</key><x><key name=\"lost\">Width</key></x>"
         L"<key name=\"b\">Depth<attr name=\"in\"><key name=\"c\">Length</key></attr></key></attr>"},
        {"markup characters inside texts and values",
         L"<r><attr name=\"a>b\"><key name=\"x<y\">Area>0\"'</key><key name='\"'>V</key></attr></r>"},
        {"a text after a child and blanks after the root",
         L"<r><attr name=\"g\"><key name=\"a\"><b/>Height</key><key name=\"b\">Width<b/>more</key></attr></r>  \n\t"},
        {"a key given twice, in two groups",
         L"<r><spec name=\"S\"><type name=\"T\"><attr name=\"A\"><key name=\"1\">Height</key>"
         L"</attr><attr name=\"B\"><key name=\"2\">Height</key></attr></type></spec></r>"},
        {"names of every kind",
         L"<r_1><spec-x name=\"a\"><attr.b name=\"g\"><key:c name=\"x\">K</key:c></attr.b></spec-x>"
         L"<spec name=\"编号\"><attr name=\"组\"><key name=\"名\">编码</key></attr></spec></r_1>"},
        {"empty groups and elements closed at once", L"<r><attr name=\"g\" /><attr/><attr name=\"h\"></attr></r>"},
    };
    for (const auto& c : cases) {
        ExpectSameKeys(kDeclaration + os::text::ToGbk(c.body), c.what);
        // The same GBK bytes with nothing that states their encoding: Chinese names must come out
        // alike in this case too.
        ExpectSameKeys(os::text::ToGbk(c.body), std::string(c.what) + ", without a declaration");
    }
    ExpectSameKeys("<?xml version='1.0' standalone=\"yes\" ?><r><attr name=\"g\"><key name=\"a\">H</key></attr></r>",
                   "another declaration");
    for (const char* file :
         {"AttributeDefinition_GJ.xml", "AttributeDefinition_TJ.xml", "AttributeDefinition_AZ.xml"}) {
        // These configuration files have to keep to the simple form. A comment or an entity added
        // to one of them would make ReadPlainDefinitions return false and fail this test, even
        // though the XML reader could still load the file.
        std::string bytes;
        ASSERT_TRUE(os::ReadFile(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/config/" + file), bytes)) << file;
        ExpectSameKeys(bytes, file);
    }
}

TEST_F(PlainDefinitions, OtherFilesAreLeftToTheXmlReader)
{
    // Plain in itself, so in the cases built around it the one added oddity is the reason for the
    // refusal.
    const char* const body = "<attr name=\"g\"><key name=\"a\">Height</key></attr>";
    // Some of these are valid XML and some are broken; the plain reader does not tell them apart,
    // it only declines. The borders are narrow: a carriage return is accepted between elements and
    // in a key's text but not inside an attribute's value, and the end tag keys does not close key
    // although it begins with it. The NUL is added as a string of length one, because a literal
    // would be cut off there.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a comment", std::string("<r><!-- c -->") + body + "</r>"},
        {"a comment before the root", std::string("<!-- c --><r>") + body + "</r>"},
        {"a CDATA text", "<r><attr name=\"g\"><key name=\"a\"><![CDATA[Height]]></key></attr></r>"},
        {"an entity", "<r><attr name=\"g\"><key name=\"a\">H&amp;W</key></attr></r>"},
        {"a character reference in a value", "<r><attr name=\"&#65;\"><key name=\"a\">H</key></attr></r>"},
        {"a document type", std::string("<!DOCTYPE r><r>") + body + "</r>"},
        {"a processing instruction inside", std::string("<r><?pi x?>") + body + "</r>"},
        {"a byte order mark", std::string("\xEF\xBB\xBF<r>") + body + "</r>"},
        {"text after the root", std::string("<r>") + body + "</r>tail"},
        {"a second root", std::string("<r>") + body + "</r><s/>"},
        {"an unquoted value", "<r><attr name=g><key name=\"a\">H</key></attr></r>"},
        {"an attribute given twice", "<r><attr name=\"g\" name=\"h\"><key name=\"a\">H</key></attr></r>"},
        {"an end tag of another element", "<r><attr name=\"g\"><key name=\"a\">H</keys></attr></r>"},
        {"an element never closed", std::string("<r>") + body},
        {"nothing", ""},
        {"blanks only", " \n"},
        {"a declaration with another attribute", std::string("<?xml version=\"1.0\" x=\"1\"?><r>") + body + "</r>"},
        {"a declaration with '>' in a value", std::string("<?xml version=\"1>0\"?><r>") + body + "</r>"},
        {"an upper-case declaration", std::string("<?XML version=\"1.0\"?><r>") + body + "</r>"},
        {"a carriage return inside a value", "<r><attr name=\"g\r\nh\"><key name=\"a\">H</key></attr></r>"},
        {"a NUL", std::string("<r>") + body + std::string(1, '\0') + "</r>"},
        {"a space after '<'", std::string("< r>") + body + "</r>"},
    };
    for (const auto& c : cases) {
        // Starts with one record to show that a refusal neither clears nor extends the list. With
        // text after the root or an element never closed, the trouble comes only after the key
        // Height has been passed, so records must not reach the caller's list before the whole
        // file has been accepted.
        std::vector<DefinitionRecord> records(1);
        records[0].key = "kept";
        EXPECT_FALSE(AttrCatalog::ReadPlainDefinitions(c.bytes, records)) << c.what;
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0].key, "kept") << c.what;
    }
}

}  // namespace
