// Reads a circuit file into the model once, as a whole process, so that its
// time and peak memory can be measured from outside (`/usr/bin/time -v`):
//   velvis_read_model FILE [CIRCUIT]
// With CIRCUIT, that circuit is read in detail; without, none is.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/model_reader.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velvis_read_model FILE [CIRCUIT]\n");
    return 2;
  }
  ModelRequest request;
  if (argc == 3) request.circuitName = argv[2];
  ModelFile model;
  int fileErrno = 0;
  const ModelReadOutcome outcome = readModelFromFile(argv[1], request, model, fileErrno);
  if (outcome == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "velvis_read_model: %s: %s\n", argv[1], std::strerror(fileErrno));
    return 1;
  }
  std::size_t components = 0, wires = 0, pins = 0;
  for (const ModelCircuit& circuit : model.circuits) {
    components += circuit.components.size();
    wires += circuit.wires.size();
    pins += circuit.pins.size();
  }
  std::printf("%zu circuits, %zu components, %zu wires, %zu pins%s\n", model.circuits.size(), components, wires,
              pins, outcome == ModelReadOutcome::BadXml ? " (bad XML)" : "");
  return 0;
}
