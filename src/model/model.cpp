/*
 * Lookups over a model already read, by plain linear search. The pointers returned lead into the
 * file or list passed in, so they hold only while that stays alive and unchanged.
 */
#include "model/model.h"

const std::string* findAttribute(const std::vector<Attribute>& attributes, std::string_view name) {
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
    if (it->name == name) return &it->value;
  }
  return nullptr;
}

const std::string_view* findAttribute(AttributeList attributes, std::string_view name) {
  // Testing before decrementing lets the unsigned index run from size - 1 down to 0 and skips an
  // empty list.
  for (std::size_t i = attributes.size(); i-- > 0;) {
    if (attributes[i].name == name) return &attributes[i].value;
  }
  return nullptr;
}

const ModelLibrary* findLibrary(const ModelFile& file, std::string_view name) {
  for (const ModelLibrary& library : file.libraries) {
    if (library.name == name) return &library;
  }
  return nullptr;
}

const ModelLibrary* libraryOf(const ModelFile& file, const ModelComponent& component) {
  // Without the empty check, a library declared without a name would match.
  return component.lib.empty() ? nullptr : findLibrary(file, component.lib);
}

const ModelCircuit* selectedCircuit(const ModelFile& file) {
  if (file.selected < 0 || static_cast<std::size_t>(file.selected) >= file.circuits.size()) return nullptr;
  return &file.circuits[static_cast<std::size_t>(file.selected)];
}

// Old files keep the Pin in the Base library.
bool isPinKind(std::string_view desc, std::string_view name) {
  return name == "Pin" && (desc == "#Wiring" || desc == "#Base");
}
