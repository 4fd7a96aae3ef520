// The fast reader of plain XML against expat: whatever it reads to the end it
// must read exactly as expat does; whatever it does not know it must leave to
// expat.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/expat_xml.h"
#include "model/model_builder.h"
#include "model/model_reader.h"
#include "model/plain_xml.h"
#include "support/changed_corpus.h"
#include "support/model_compare.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

namespace fs = std::filesystem;

ModelRequest everyCircuit() {
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  return request;
}

PlainXmlOutcome readPlain(const std::string& text, ModelFile& file, const ModelRequest& request = everyCircuit()) {
  ModelBuilder builder;
  startModel(builder, request, file);
  return readPlainXml(text.data(), text.size(), builder);
}

testing::AssertionResult readsAsExpat(const std::string& text, const ModelRequest& request = everyCircuit()) {
  ModelFile plain, expat;
  if (readPlain(text, plain, request) != PlainXmlOutcome::Complete) {
    return testing::AssertionFailure() << "the plain reader gave up";
  }
  if (readExpatXml(text.data(), text.size(), request, expat) != ModelReadOutcome::Complete) {
    return testing::AssertionFailure() << "expat: line " << expat.problem.line << ": " << expat.problem.message;
  }
  const std::string difference = model_compare::modelsDiffer(plain, expat);
  if (!difference.empty()) return testing::AssertionFailure() << difference;
  return testing::AssertionSuccess();
}

// Every kind of thing the plain reader reads: the declaration, entities and
// character references, both quotes, values over lines, text values, CR LF,
// an appearance, UTF-8.
const char kEverything[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
    "<project source=\"2.7.1\" version=\"1.0\">\r\n"
    "This file is intended to be loaded by Logisim.\r\n"
    "  <lib desc=\"#Wiring\" name=\"0\">\r\n"
    "    <tool name=\"Pin\"><a name=\"facing\" val='west'/></tool>\n"
    "  </lib>\n"
    "  <lib desc='#Memory' name=\"4\"><tool name=\"ROM\"><a name=\"contents\">addr/data: 8 8\r\n0\r</a></tool></lib>\n"
    "  <main name=\"m&amp;n\"/>\n"
    "  <circuit name=\"m&amp;n &#x4e2d;&#25991; \xc3\xa4\">\n"
    "    <a name=\"clabel\" val=\"a&#10;b\tc\r\nd\"/>\n"
    "    <appear>\n"
    "      <rect height=\"40\" width='30' x=\"50\" y=\"50\"/>\n"
    "      <text x=\"60\" y=\"70\">A &lt;&gt; B]] ]</text>\n"
    "    </appear>\n"
    "    <wire from=\"(10,20)\" to=\"( 30 ,20 )\"/>\n"
    "    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\">\n"
    "      <a name=\"label\" val=\"&quot;x&apos; \xe2\x82\xac \xf0\x9f\x98\x80\"/>\n"
    "      <a name=\"width\" val=\"8\" />\n"
    "    </comp>\n"
    "    <comp loc=\"(90,20)\" name=\"m&amp;n\"></comp >\n"
    "  </circuit>\n"
    "</project >\n\n";

// Catches the plain reader reading its own kinds of XML other than expat does.
TEST(PlainXml, ReadsWhatItKnowsAsExpatDoes) { EXPECT_TRUE(readsAsExpat(kEverything)); }

// Catches a fault or an unknown construct that the plain reader reads past:
// every byte of the fixture replaced, doubled and deleted in turn, and some
// bytes inserted; where the plain reader reads it to the end, expat must
// read it the same.
TEST(PlainXml, LeavesEverythingElseToExpat) {
  const std::string base = kEverything;
  const char kInserted[] = {'<', '>', '&', '"', '\'', '\r', '\n', '\t', '\0', ']', '/', '=', ';', '#', 'x', ' ',
                            '\x80', '\xc3', '\xef', '-', '!', '?'};
  int completed = 0, gaveUp = 0;
  auto check = [&](const std::string& text, const std::string& what) {
    ModelFile plain;
    if (readPlain(text, plain) != PlainXmlOutcome::Complete) {
      ++gaveUp;
      return;
    }
    ++completed;
    EXPECT_TRUE(readsAsExpat(text)) << what;
  };
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (const char c : kInserted) {
      std::string replaced = base, inserted = base;
      replaced[at] = c;
      inserted.insert(at, 1, c);
      check(replaced, "byte " + std::to_string(at) + " replaced by " + std::to_string(c & 0xff));
      check(inserted, "byte " + std::to_string(c & 0xff) + " inserted at " + std::to_string(at));
    }
    check(base.substr(0, at) + base.substr(at + 1), "byte " + std::to_string(at) + " deleted");
    check(base.substr(0, at), "cut at " + std::to_string(at));
  }
  EXPECT_GT(completed, 1000);
  EXPECT_GT(gaveUp, 1000);
}

// Catches constructs beyond the plain reader's kinds read by it (wrongly) or
// not read at all: each must be left to expat, and the model is then expat's.
TEST(PlainXml, GivesUpOnWhatItDoesNotKnow) {
  std::string manyAttributes;
  for (int i = 0; i < 40; ++i) manyAttributes += " a" + std::to_string(i) + "=\"\"";
  static const char kUtf16[] = "\xff\xfe<\0p\0r\0o\0j\0e\0c\0t\0/\0>\0";
  const std::string lib = "<lib desc=\"#Wiring\" name=\"0\"/>";
  const std::string pin = "<comp lib=\"0\" loc=\"(1,2)\" name=\"Pin\"/>";
  const std::string body = lib + "<circuit name=\"main\">" + pin + "</circuit>";
  struct Case {
    const char* what;
    std::string text;
    std::size_t pins;  // as expat reads it
  };
  const Case kCases[] = {
      {"a comment", "<project><!-- <comp lib=\"0\" loc=\"(1,2)\" name=\"Pin\"/> -->" + body + "</project>", 1},
      {"a DOCTYPE with an entity",
       "<!DOCTYPE project [<!ENTITY pin \"Pin\">]><project>" + lib +
           "<circuit name=\"main\"><comp lib=\"0\" loc=\"(1,2)\" name=\"&pin;\"/></circuit></project>",
       1},
      {"CDATA", "<project><circuit name=\"main\"><![CDATA[<comp/>]]></circuit></project>", 0},
      {"an instruction", "<?xml version=\"1.0\"?><?style x?><project>" + body + "</project>", 1},
      {"another encoding",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><project>" + lib + "<circuit name=\"\xe4\">" + pin +
           "</circuit></project>",
       1},
      {"a name beyond ASCII", "<project><\xc3\xa4/>" + body + "</project>", 1},
      {"UTF-16", std::string(kUtf16, sizeof kUtf16 - 1), 0},
      {"more attributes than are compared each with each", "<project>" + lib + "<circuit name=\"main\"><comp" +
           manyAttributes + "/>" + pin + "</circuit></project>", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ModelFile plain;
    EXPECT_EQ(readPlain(c.text, plain), PlainXmlOutcome::GaveUp);
    ModelFile file;
    ASSERT_EQ(readModelFromBytes(c.text.data(), c.text.size(), everyCircuit(), file), ModelReadOutcome::Complete)
        << file.problem.message;
    std::size_t pins = 0;
    for (const ModelCircuit& circuit : file.circuits) pins += circuit.pins.size();
    EXPECT_EQ(pins, c.pins);
  }
}

// Catches tokens cut by the 64 KiB reads of a file: a value far longer than
// a read, CR LF pairs, references and UTF-8 characters at every offset.
TEST(PlainXml, ReadsAFileInBlocksAsInOnePiece) {
  std::string body = "<project source=\"x\">\r\n<circuit name=\"main\">\r\n";
  for (int i = 0; i < 4000; ++i) {
    body += "<comp lib=\"1\" loc=\"(" + std::to_string(i) + ",0)\" name=\"AND Gate\"><a name=\"l\" val=\"" +
            std::string(static_cast<std::size_t>(i % 7), 'x') + "&amp;\xc3\xa4\r\n\"/></comp>\r\n";
  }
  body += "<comp lib=\"4\" loc=\"(0,0)\" name=\"ROM\"><a name=\"contents\">" + std::string(200000, '7') +
          "&#10;</a></comp>\r\n</circuit>\r\n</project>\r\n";
  fixture::CircuitFile circuitFile(body);
  ModelFile fromFile;
  int fileErrno = 0;
  std::FILE* stream = std::fopen(circuitFile.path().c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  ModelBuilder builder;
  startModel(builder, everyCircuit(), fromFile);
  EXPECT_EQ(readPlainXml(stream, builder, fileErrno), PlainXmlOutcome::Complete);
  std::fclose(stream);
  ModelFile expat;
  ASSERT_EQ(readExpatXml(body.data(), body.size(), everyCircuit(), expat), ModelReadOutcome::Complete);
  EXPECT_EQ(model_compare::modelsDiffer(fromFile, expat), "");
  ASSERT_EQ(fromFile.circuits.size(), 1u);
  EXPECT_EQ(fromFile.circuits[0].components.size(), 4001u);
}

// The editor's most frequent elements, `<wire from="(X,Y)" to="(X,Y)"/>`,
// `<a name="N" val="V"/>` and `<comp lib="L" loc="(X,Y)" name="N">`, spelt
// exactly so and nearly so, in every place they can stand: in a circuit read
// in detail and in one that is not, in a pin, a component, a component left
// out, a tool, an appearance, an `<a>` whose text is its value, and where
// nothing is kept.
const char kShortForms[] =
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <lib desc=\"#Wiring\" name=\"0\">\n"
    "    <tool name=\"Pin\">\n      <a name=\"facing\" val=\"west\"/>\n    </tool>\n"
    "    <a name=\"in a lib\" val=\"x\"/>\n"
    "  </lib>\n"
    "  <wire from=\"(1,2)\" to=\"(3,4)\"/>\n"
    "  <a name=\"in the project\" val=\"x\"/>\n"
    "  <circuit name=\"shown\">\n"
    "    <a name=\"circuit\" val=\"shown\"/>\n"
    "    <wire from=\"(10,20)\" to=\"(30,20)\"/>\n"
    "    <wire from=\"(-10,-20)\" to=\"(-0,0)\"/>\n"
    "    <wire from=\"(1234567,-7654321)\" to=\"(12345678,1)\"/>\n"    // eight digits: the general way
    "    <wire from=\"(4294967306,2147483648)\" to=\"(1,1)\"/>\n"    // wraps
    "    <wire from=\"(+1,2)\" to=\"( 3,4)\"/><wire from=\"(1,2) \" to=\"(3;4)\"/>\n"
    "    <wire from=\"(1,2)\" to=\"\"/><wire from=\"\" to=\"(1,2)\"/><wire from=\"(-,2)\" to=\"(1,2)\"/>\n"
    "    <wire from=\"(1,2)\" to=\"(3,4)\" /><wire from='(1,2)' to=\"(3,4)\"/><wire from=\"(1,&#50;)\" to=\"(3,4)\"/>\n"
    "    <wire from=\"(1,2)\" to=\"(3,4)\" width=\"8\"/><wire to=\"(3,4)\" from=\"(1,2)\"/>\n"
    "    <wire from=\"(1,2)\" to=\"(3,4)\"></wire><wire from=\"(5,6)\" to=\"(7,8)\"><a name=\"x\" val=\"y\"/></wire>\n"
    "    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\">\n"
    "      <a name=\"label\" val=\"it's &quot;A&quot;\"/>\n"
    "      <a name=\"width\" val=\"8\"/><a name=\"output\" val=\"true\"/><a name=\"facing\" val='north'/>\n"
    "      <a name=\"tristate\" val=\"\"/><a name=\"\" val=\"\"/><a val=\"v\" name=\"n\"/><a name=\"n\"/>\n"
    "      <a name=\"n\" val=\"v\"></a><a name=\"n\" val=\"v\" /><a name=\"\xc3\xa4\" val=\"\xe2\x82\xac\"/>\n"
    "      <wire from=\"(1,2)\" to=\"(3,4)\"/>\n"
    "    </comp>\n"
    "    <comp lib=\"1\" loc=\"(50,60)\" name=\"AND Gate\"><a name=\"inputs\" val=\"3\"/></comp>\n"
    "    <comp loc=\"(90,20)\" name=\"other\"/><comp lib=\"0\" loc=\"(5,5)\" name=\"Pin\"/>\n"
    "    <comp name=\"Pin\" lib=\"0\" loc=\"(6,6)\"/><comp lib=\"1\" loc=\"(7,7)\" name=\"OR Gate\" ><a name=\"size\" val=\"30\"/></comp>\n"
    "    <comp lib=\"1\" loc=\"(8,8)\" name=\"OR Gate\" facing=\"west\"/><comp lib=\"1\"  loc=\"(9,9)\" name=\"NOT Gate\"/>\n"
    "    <comp lib=\"1\" loc=\"(10,10)\" name=\"A&amp;B\"></comp><comp lib='1' loc=\"(11,11)\" name=\"x\"/><comp loc=\"\" name=\"\"/>\n"
    "    <comp lib=\"4\" loc=\"(0,0)\" name=\"ROM\"><a name=\"contents\">addr/data: 8 8\n"
    "      <a name=\"inner\" val=\"x\"/><wire from=\"(1,2)\" to=\"(3,4)\"/>\n0</a></comp>\n"
    "    <appear>\n"
    "      <wire from=\"(1,2)\" to=\"(3,4)\"/><a name=\"shape\" val=\"x\"/>\n"
    "      <rect height=\"4\" width=\"4\" x=\"0\" y=\"0\"><wire from=\"(1,2)\" to=\"(3,4)\"/></rect>\n"
    "    </appear>\n"
    "  </circuit>\n"
    "  <circuit name=\"other\">\n"
    "    <a name=\"circuit\" val=\"other\"/>\n"
    "    <wire from=\"(10,20)\" to=\"(30,20)\"/><wire from=\"x\" to=\"y\"/>\n"
    "    <comp lib=\"0\" loc=\"(70,80)\" name=\"Pin\"><a name=\"label\" val=\"q\"/><a name=\"output\" val=\"true\"/></comp>\n"
    "    <comp lib=\"1\" loc=\"(50,60)\" name=\"AND Gate\"><a name=\"inputs\" val=\"3\"/></comp>\n"
    "    <comp lib=\"0\" loc=\"(71,81)\" name=\"Pin\"/><comp loc=\"(1,1)\" name=\"shown\"/>\n"
    "  </circuit>\n"
    "</project>\n";

ModelRequest onlyCircuit(const char* name) {
  ModelRequest request;
  request.circuitName = name;
  return request;
}

// Catches the one-walk reading of the editor's frequent elements differing
// from the general way (a number misread, an element kept where it is not
// or the reverse, a line miscounted), or reading a near form it should leave
// to the general way; and, with every byte of the fixture changed in turn,
// reading what is no longer XML.
TEST(PlainXml, ReadsTheEditorsFrequentElementsAsExpatDoes) {
  const ModelRequest kRequests[] = {everyCircuit(), onlyCircuit("shown"), onlyCircuit("other"), onlyCircuit("")};
  const std::string base = kShortForms;
  for (const ModelRequest& request : kRequests) {
    SCOPED_TRACE(std::string(request.circuitName));
    EXPECT_TRUE(readsAsExpat(base, request));
    if (request.detail != ModelDetail::AllCircuits && !request.circuitName.empty()) continue;  // the two extremes
    for (std::size_t at = 0; at < base.size(); ++at) {
      for (const char c : {'"', '-', '9', ' ', '>', '&', '<'}) {
        std::string replaced = base;
        replaced[at] = c;
        ModelFile plain;
        if (readPlain(replaced, plain, request) != PlainXmlOutcome::Complete) continue;
        EXPECT_TRUE(readsAsExpat(replaced, request)) << "byte " << at << " replaced by " << c;
      }
    }
  }
  ModelFile file;
  ASSERT_EQ(readPlain(base, file), PlainXmlOutcome::Complete);
  ASSERT_EQ(file.circuits.size(), 2u);
  EXPECT_EQ(file.circuits[0].wires.size(), 16u);
  EXPECT_EQ(file.circuits[0].wires[1].from.x, -10);
  EXPECT_EQ(file.circuits[0].wires[3].from.y, -2147483647 - 1);
  EXPECT_EQ(file.circuits[0].pins.size(), 3u);
  EXPECT_EQ(file.circuits[1].pins.size(), 2u);
  EXPECT_EQ(file.circuits[0].pins[0].label, "it's \"A\"");
  EXPECT_EQ(file.circuits[0].pins[0].facing, "north");
}

// Catches the one-walk forms cut by the 64 KiB reads of a file: wires and
// attributes of every length, so that a read ends at every offset in them.
TEST(PlainXml, ReadsTheFrequentElementsAcrossBlocks) {
  std::string body = "<project source=\"x\">\n<lib desc=\"#Wiring\" name=\"0\"/>\n<circuit name=\"main\">\n";
  for (int i = 0; body.size() < 3 * 64 * 1024; ++i) {
    const std::string number = std::to_string(i * 7919 % 10000000);
    body += "  <wire from=\"(" + number + ",-" + number + ")\" to=\"(" + std::to_string(i % 13) + ",0)\"/>\n";
    body += "  <comp lib=\"0\" loc=\"(" + number + ",0)\" name=\"Pin\"><a name=\"label\" val=\"" +
            std::string(static_cast<std::size_t>(i % 11), 'x') + "\"/></comp>\n";
  }
  body += "</circuit>\n</project>\n";
  fixture::CircuitFile circuitFile(body);
  for (const ModelRequest& request : {everyCircuit(), onlyCircuit("")}) {
    ModelFile fromFile;
    int fileErrno = 0;
    std::FILE* stream = std::fopen(circuitFile.path().c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ModelBuilder builder;
    startModel(builder, request, fromFile);
    EXPECT_EQ(readPlainXml(stream, builder, fileErrno), PlainXmlOutcome::Complete);
    std::fclose(stream);
    ModelFile expat;
    ASSERT_EQ(readExpatXml(body.data(), body.size(), request, expat), ModelReadOutcome::Complete);
    EXPECT_EQ(model_compare::modelsDiffer(fromFile, expat), "");
  }
}

class PlainXmlCorpusFile : public testing::TestWithParam<fs::path> {};

// Catches a real file that the plain reader gives up on (it would be read at
// expat's speed) or reads other than expat does.
TEST_P(PlainXmlCorpusFile, ReadsAsExpatDoes) {
  EXPECT_TRUE(readsAsExpat(process::readWholeFile(GetParam().string())));
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, PlainXmlCorpusFile, testing::ValuesIn(changed_corpus::corpusFiles()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlainXmlCorpusFile);

}  // namespace
