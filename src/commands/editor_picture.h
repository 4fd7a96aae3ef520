#pragma once

// A circuit drawn in the editor's style for a picture file: where the view
// lies (the screen's place, or the editor's export of the whole circuit) and
// the picture's bytes in the format its path asks for.

#include <cstdio>
#include <span>
#include <string>
#include <unordered_map>

#include "commands/options.h"
#include "commands/snapshot_target.h"
#include "editor/circuit_drawing.h"
#include "model/model_reader.h"
#include "render/render.h"
#include "explore/exploration.h"
#include "viewer/run_outcome.h"

// How the pictures of a run of `options` are made (explore/exploration.h).
ExploreSettings exploreSettings(const Options& options);

// The circuit file as a run of `options` reads it: the circuit asked for in
// detail, and every circuit when subcircuits may be opened (in the window,
// or a snapshot whose --keys click).
ModelRequest editorRequest(const Options& options);

// The view of a picture (of --diff) whose drawing's editor bounds are
// `bounds`: fitted to them with --screen fit, else the screen from the
// file's origin; scrolled by the arrows of `keys`, not above or left of
// where it starts or of the origin.
RenderView editorViewOfBounds(const Options& options, Box bounds, KeyScript& keys);

// The folder of a circuit file, where its `file#` libraries are looked for:
// the path up to its last '/', or "" for a file in the working folder.
std::string folderOfFile(const char* path);

// The picture's bytes: a PNG, an SVG or a PDF document of `view`, an SVG
// with a link per address of `linkAddresses` that is not empty (one per link
// of the drawing; none when empty). False, with the reason in `error`, when
// it cannot be made.
bool renderEditorPicture(const Drawing& drawing, const RenderView& view, SnapshotFormat format, std::string& bytes,
                         std::string& error, std::span<const std::string> linkAddresses = {});

// The circuit file read as XML, the "Load" line first on `console`; a file
// that cannot be read is said on stderr (false), one whose XML breaks off
// too, and what was read before the fault is kept to be drawn.
bool readEditorFile(const char* path, const ModelRequest& request, ModelFile& file, std::FILE* console);

// Draws the circuit, explored by a copy of `keys` up to Esc (see
// explore/exploration.h: a click may open a subcircuit, whose picture is then
// the one written), and writes its picture to
// `path` in the format the path asks for, whole or not at all: Done, with a
// "Wrote" line on `console` unless it is null, or the failure said on stderr (DoesNotFit for a picture too large to be made,
// SnapshotRefused for a path that names the circuit file). An SVG links
// each instance of a circuit that `linkPaths` (circuit name to the path of
// its picture) holds to that picture.
RunOutcome writeEditorPicture(const Options& options, const ModelFile& file, const ModelCircuit& circuit,
                              const char* path, KeyScript keys, std::FILE* console = nullptr,
                              const std::unordered_map<std::string, std::string>* linkPaths = nullptr);

// What writeEditorPicture draws: the circuit explored by `keys` from their
// start, in `exploration` (the picture of the level shown), and its view.
// False, said on stderr, for a picture too large to be made.
bool exploreEditorPicture(const Options& options, const ModelFile& file, const ModelCircuit& circuit, KeyScript keys,
                          Exploration& exploration, RenderView& view);
