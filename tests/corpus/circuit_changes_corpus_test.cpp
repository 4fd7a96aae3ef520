// Every circuit of every real circuit file compared with a copy in which
// each circuit has one attribute more and each custom appearance one
// element more, and with the copy of the --diff tests: what the comparison
// says of the circuits' own attributes and appearances.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/circuit_changes.h"
#include "model/model_reader.h"
#include "support/changed_corpus.h"

namespace {

namespace fs = std::filesystem;

constexpr char kAddedAttribute[] = "velvis-added";

// After each `<circuit ...>` (not an empty `<circuit/>`) an attribute of its
// own, after each `<appear>` a rectangle.
std::string withCircuitLevelChanges(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string copy;
  for (std::string line; std::getline(in, line);) {
    copy += line + "\n";
    const std::size_t circuit = line.find("<circuit ");
    if (circuit != std::string::npos && line.find("/>", circuit) == std::string::npos &&
        line.find("</circuit>", circuit) == std::string::npos) {
      copy += std::string("<a name=\"") + kAddedAttribute + "\" val=\"1\"/>\n";
    }
    if (line.find("<appear>") != std::string::npos && line.find("</appear>") == std::string::npos) {
      copy += "<rect height=\"1\" width=\"1\" x=\"0\" y=\"0\"/>\n";
    }
  }
  return copy;
}

bool readWhole(const std::string& text, ModelFile& file) {
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  return readModelFromBytes(text.data(), text.size(), request, file) == ModelReadOutcome::Complete;
}

class CircuitChangesCorpusFile : public testing::TestWithParam<fs::path> {};

// Catches an attribute or an appearance of a real file told as changed
// when it is not (an element compared by its place in the file, the
// circuit's name attribute), or a change of them not told.
TEST_P(CircuitChangesCorpusFile, OwnAttributesAndAppearanceTold) {
  const fs::path& path = GetParam();
  std::ifstream in(path, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ModelFile older, added, moved;
  if (!readWhole(original, older)) GTEST_SKIP() << path << " is not XML throughout";
  ASSERT_TRUE(readWhole(withCircuitLevelChanges(path), added));
  ASSERT_TRUE(readWhole(changed_corpus::changedCopy(path), moved));
  ASSERT_EQ(added.circuits.size(), older.circuits.size());
  ASSERT_EQ(moved.circuits.size(), older.circuits.size());
  for (std::size_t i = 0; i < older.circuits.size(); ++i) {
    const ModelCircuit& circuit = older.circuits[i];
    SCOPED_TRACE(path.filename().string() + ": circuit \"" + circuit.name + "\"");
    const CircuitChanges same = compareCircuitModels(older, &circuit, older, &circuit);
    EXPECT_FALSE(hasChanges(same));
    const CircuitChanges elsewhere = compareCircuitModels(older, &circuit, moved, &moved.circuits[i]);
    EXPECT_TRUE(elsewhere.circuitAttributes.empty());
    EXPECT_FALSE(elsewhere.appearanceChanged);
    const CircuitChanges own = compareCircuitModels(older, &circuit, added, &added.circuits[i]);
    const bool attributeAdded = findAttribute(added.circuits[i].attributes, kAddedAttribute) != nullptr;
    ASSERT_EQ(own.circuitAttributes.size(), attributeAdded ? 1u : 0u);
    if (attributeAdded) {
      EXPECT_EQ(own.circuitAttributes[0].name, kAddedAttribute);
      EXPECT_FALSE(own.circuitAttributes[0].inBefore);
      EXPECT_EQ(own.circuitAttributes[0].after, "1");
    }
    EXPECT_EQ(own.appearanceChanged, circuit.hasAppearance);
    EXPECT_TRUE(own.added.empty() && own.removed.empty() && own.moved.empty() && own.changed.empty());
    EXPECT_TRUE(own.wiresAdded.empty() && own.wiresRemoved.empty());
  }
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CircuitChangesCorpusFile, testing::ValuesIn(changed_corpus::corpusFiles()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CircuitChangesCorpusFile);

}  // namespace
