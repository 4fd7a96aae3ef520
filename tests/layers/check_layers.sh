#!/usr/bin/env bash
# The folders of src/ are layers, and each includes only the folders below it:
#   graphics/, circuitfile/, render/, model/ and navigation/ at the bottom (none
#   includes another),
#   schematic/ over graphics/ and circuitfile/, editor/ over model/ and render/,
#   inventory/ over editor/, explore/ (a design explored in the editor's style)
#   over editor/, navigation/ and platform/,
#   platform/ over graphics/, viewer/ (the run) over those, commands/ (one unit
#   per mode of the program, and its command line) over the viewer, and
#   web/, the entry points of the web page, over the viewer.
# Fails with every include that goes up or sideways:
#   check_layers.sh SOURCE_DIR
set -uo pipefail
src="$1/src"

allowed() {  # the folders that folder $1 may include, itself among them
  case "$1" in
    graphics) echo "graphics" ;;
    circuitfile) echo "circuitfile" ;;
    render) echo "render" ;;
    model) echo "model" ;;
    navigation) echo "navigation" ;;
    schematic) echo "schematic circuitfile graphics" ;;
    editor) echo "editor model render" ;;
    inventory) echo "inventory editor model render" ;;
    explore) echo "explore editor navigation platform model render graphics" ;;
    platform) echo "platform graphics" ;;
    viewer) echo "viewer schematic editor platform circuitfile graphics render model" ;;
    commands) echo "commands viewer inventory explore schematic editor platform navigation circuitfile graphics render model" ;;
    web) echo "web viewer inventory explore schematic editor platform navigation circuitfile graphics render model" ;;
    *) echo "" ;;
  esac
}

status=0
for folder_path in "$src"/*/; do
  folder=$(basename "$folder_path")
  permitted=$(allowed "$folder")
  if [ -z "$permitted" ]; then
    echo "src/$folder/ is no known layer: add it to the order in $0" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line_number include; do
    target=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$include")
    case " $permitted " in
      *" $target "*) ;;
      *)
        echo "${file#"$1"/}:$line_number: $folder/ includes $target/: $include" >&2
        status=1
        ;;
    esac
  done < <(grep -Hn '^#include "[^/"]*/' "$folder_path"* 2>/dev/null)
done
[ $status -eq 0 ] && echo "every include of src/ goes down the layers"
exit $status
