// Every real circuit file of the corpus read into the model: as XML without
// a fault, with the circuits the classic listing names, and each circuit read
// alone the same as when all are read.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_reader.h"
#include "support/changed_corpus.h"
#include "support/velvis_process.h"

namespace {

namespace fs = std::filesystem;

ModelFile readAll(const fs::path& path, ModelReadOutcome& outcome) {
  ModelFile file;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  outcome = readModelFromFile(path.c_str(), request, file, fileErrno);
  return file;
}

// The predefined entities and character references, as an XML reader decodes
// them; enough for names that are written between double quotes.
std::string decoded(const std::string& raw) {
  static const struct {
    const char* entity;
    const char* text;
  } kEntities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  std::string text;
  for (std::size_t at = 0; at < raw.size();) {
    bool replaced = false;
    for (const auto& entity : kEntities) {
      if (raw.compare(at, std::strlen(entity.entity), entity.entity) == 0) {
        text += entity.text;
        at += std::strlen(entity.entity);
        replaced = true;
        break;
      }
    }
    if (!replaced && raw.compare(at, 2, "&#") == 0 && raw.find(';', at) != std::string::npos) {
      const bool hex = at + 2 < raw.size() && raw[at + 2] == 'x';
      const unsigned long code = std::strtoul(raw.c_str() + at + (hex ? 3 : 2), nullptr, hex ? 16 : 10);
      EXPECT_LT(code, 0x80u) << "a character reference past ASCII in " << raw;
      text += static_cast<char>(code);
      at = raw.find(';', at) + 1;
    } else if (!replaced) {
      text += raw[at++];
    }
  }
  return text;
}

// The names of the classic listing's header lines, between `name="` and the
// next quote, decoded.
std::vector<std::string> listedNames(const fs::path& path) {
  const process::Outcome listing = process::runVelvis({path.string()});
  EXPECT_EQ(listing.exitStatus, 0);
  std::vector<std::string> names;
  std::istringstream lines(listing.out);
  std::string line;
  std::getline(lines, line);  // Load "..."
  while (std::getline(lines, line)) {
    const std::size_t start = line.find("name=\"");
    if (start == std::string::npos) continue;
    const std::size_t end = line.find('"', start + 6);
    names.push_back(decoded(line.substr(start + 6, end - start - 6)));
  }
  return names;
}

bool sameAttributes(AttributeList a, AttributeList b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].value != b[i].value) return false;
  }
  return true;
}

class ModelCorpusFile : public testing::TestWithParam<fs::path> {};

// Catches a real file that the reader takes for bad XML, or reads without circuits.
TEST_P(ModelCorpusFile, ReadsAsXml) {
  ModelReadOutcome outcome;
  const ModelFile file = readAll(GetParam(), outcome);
  EXPECT_EQ(outcome, ModelReadOutcome::Complete) << "line " << file.problem.line << ": " << file.problem.message;
  EXPECT_FALSE(file.circuits.empty());
  EXPECT_FALSE(file.libraries.empty());
  EXPECT_FALSE(file.source.empty());
}

// Catches circuit names read other than the classic listing shows them
// (entities, spaces, UTF-8), and circuits lost or found where there are none.
TEST_P(ModelCorpusFile, NamesTheCircuitsTheListingNames) {
  ModelReadOutcome outcome;
  const ModelFile file = readAll(GetParam(), outcome);
  std::vector<std::string> names;
  for (const ModelCircuit& circuit : file.circuits) names.push_back(circuit.name);
  EXPECT_EQ(names, listedNames(GetParam()));
}

// Catches a circuit read alone that differs from the same circuit read with
// all the others, and a circuit asked for by position that is another.
TEST_P(ModelCorpusFile, ReadsEachCircuitAloneAsAmongAll) {
  ModelReadOutcome outcome;
  const ModelFile all = readAll(GetParam(), outcome);
  for (const ModelCircuit& expected : all.circuits) {
    SCOPED_TRACE(expected.name);
    ModelRequest request;
    request.circuitPosition = expected.position;
    ModelFile alone;
    int fileErrno = 0;
    ASSERT_EQ(readModelFromFile(GetParam().c_str(), request, alone, fileErrno), ModelReadOutcome::Complete);
    const ModelCircuit* circuit = selectedCircuit(alone);
    ASSERT_NE(circuit, nullptr);
    EXPECT_EQ(circuit->position, expected.position);
    EXPECT_EQ(circuit->wires.size(), expected.wires.size());
    ASSERT_EQ(circuit->components.size(), expected.components.size());
    for (std::size_t i = 0; i < expected.components.size(); ++i) {
      EXPECT_EQ(circuit->components[i].line, expected.components[i].line);
      EXPECT_TRUE(sameAttributes(circuit->components[i].attributes, expected.components[i].attributes));
    }
    ASSERT_EQ(circuit->pins.size(), expected.pins.size());
    for (std::size_t i = 0; i < expected.pins.size(); ++i) {
      EXPECT_TRUE(sameAttributes(circuit->pins[i].attributes, expected.pins[i].attributes));
    }
    std::size_t others = 0;
    for (const ModelCircuit& other : alone.circuits) others += other.components.size() + other.wires.size();
    EXPECT_EQ(others, circuit->components.size() + circuit->wires.size()) << "another circuit read in detail";
  }
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ModelCorpusFile, testing::ValuesIn(changed_corpus::corpusFiles()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ModelCorpusFile);

// The `<comp ` tags of the text, and those of them that place a library's Pin.
struct ComponentTags {
  std::size_t all = 0, pins = 0;
};

ComponentTags componentTags(const std::string& text) {
  ComponentTags tags;
  for (std::size_t at = text.find("<comp "); at != std::string::npos; at = text.find("<comp ", at + 1)) {
    const std::string tag = text.substr(at, text.find('>', at) - at);
    ++tags.all;
    if (tag.find(" name=\"Pin\"") != std::string::npos && tag.find(" lib=\"") != std::string::npos) ++tags.pins;
  }
  return tags;
}

// Catches components or pins of real files lost, and locations or widths the
// model cannot read; counted again in the file's text, where the editor writes
// every component as `<comp ` and a pin with its `lib` and name="Pin".
TEST(ModelCorpus, ReadsEveryComponentAndPin) {
  const std::vector<fs::path> files = changed_corpus::corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    ModelReadOutcome outcome;
    const ModelFile file = readAll(path, outcome);
    std::size_t components = 0, pins = 0;
    for (const ModelCircuit& circuit : file.circuits) {
      for (const ModelComponent& component : circuit.components) EXPECT_TRUE(component.located) << component.line;
      for (const ModelWire& wire : circuit.wires) EXPECT_TRUE(wire.located) << wire.line;
      for (const ModelPin& pin : circuit.pins) {
        const std::string_view* width = findAttribute(pin.attributes, "width");
        if (width) {
          EXPECT_EQ(std::to_string(pin.width), *width) << pin.line;
        }
      }
      components += circuit.components.size();
      pins += circuit.pins.size();
    }
    const ComponentTags tags = componentTags(process::readWholeFile(path.string()));
    EXPECT_EQ(components, tags.all);
    EXPECT_EQ(pins, tags.pins);
  }
}

}  // namespace
