// The model reader over one input held in memory: the fast reader of plain
// XML and expat must agree. Wherever the fast reader reads the input to its
// end, expat must too, into the same model; either way nothing may crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/expat_xml.h"
#include "model/model_builder.h"
#include "model/plain_xml.h"
#include "support/model_compare.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile plain;
  ModelBuilder builder;
  startModel(builder, request, plain);
  const PlainXmlOutcome outcome = readPlainXml(bytes, size, builder);
  ModelFile expat;
  const ModelReadOutcome expatOutcome = readExpatXml(bytes, size, request, expat);
  if (outcome != PlainXmlOutcome::Complete) return 0;
  if (expatOutcome != ModelReadOutcome::Complete) {
    std::fprintf(stderr, "the plain reader read what expat did not: line %lld: %s\n",
                 static_cast<long long>(expat.problem.line), expat.problem.message.c_str());
    std::abort();
  }
  const std::string difference = model_compare::modelsDiffer(plain, expat);
  if (!difference.empty()) {
    std::fprintf(stderr, "the readers differ: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
