#!/usr/bin/env bash
# Fails when a file under src/ breaks the layering of HACKING.md ("Layers"):
#   - it includes a header of a layer above its own, or of another folder on its own level;
#   - it lies above platform/ and includes a Qt widget, painter, printing or SQL header
#     (anything of QtWidgets, QtPrintSupport, QtSql, QtSvg, and QtGui's painting classes).
# Arguments: files to check (default: every tracked .cpp/.h under src/).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

# The level of each layer, lowest first.  A file may include its own folder and any
# layer of a lower level; store/workingset belongs to store.
level() {
  case "$1" in
    platform) echo 0 ;;
    platform/files | platform/screen) echo 1 ;;
    platform/report) echo 2 ;;
    platform/frame) echo 3 ;;
    store) echo 4 ;;
    import | reports) echo 5 ;;
    designer) echo 6 ;;
    shell) echo 7 ;;
    *) echo "" ;;
  esac
}

# The layer of a path relative to src/ ("platform/files/file.h" -> platform/files).
layer() {
  local p="$1"
  case "$p" in
    platform/*/*) p="${p#platform/}"; echo "platform/${p%%/*}" ;;
    platform/*) echo platform ;;
    store/*) echo store ;;
    */*) echo "${p%%/*}" ;;
    *) echo "" ;;
  esac
}

QT_HEADERS="$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)"
PAINTING="QPainter QPainterPath QPainterPathStroker QPaintDevice QPaintEngine QPaintEvent QPdfWriter \
QPagedPaintDevice QPicture QPixmap QBackingStore QRasterWindow QOpenGLPaintDevice"
qt_forbidden() { # header name (QFoo or QtModule/QFoo) -> module name when forbidden
  local h="$1" m
  case "$h" in
    QtWidgets* | QtPrintSupport* | QtSql* | QtSvg* | QtOpenGLWidgets*) echo "${h%%/*}"; return ;;
    QtGui/*) h="${h#QtGui/}" ;;
    Qt*/*) return ;;
  esac
  for m in QtWidgets QtPrintSupport QtSql QtSvg QtSvgWidgets QtOpenGLWidgets; do
    if [ -e "$QT_HEADERS/$m/$h" ]; then echo "$m"; return; fi
  done
  for m in $PAINTING; do
    if [ "$h" = "$m" ]; then echo "QtGui (painting)"; return; fi
  done
}

if [ "$#" -gt 0 ]; then files=("$@"); else mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h'); fi
bad=0
for f in "${files[@]}"; do
  rel="${f#src/}"
  own="$(layer "$rel")"
  ownLevel="$(level "$own")"
  if [ -z "$ownLevel" ]; then
    echo "$f: carpeta sin capa en scripts/check-layers.sh (HACKING.md, \"Layers\")" >&2
    bad=1
    continue
  fi
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      inc="${BASH_REMATCH[1]}"
      target="$(layer "$inc")"
      [ -z "$target" ] && continue # a header beside the file
      [ "$target" = "$own" ] && continue
      targetLevel="$(level "$target")"
      if [ -z "$targetLevel" ] || [ "$targetLevel" -ge "$ownLevel" ]; then
        echo "$f:$n: $own incluye $inc, de la capa $target (HACKING.md, \"Layers\")" >&2
        bad=1
      fi
    elif [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z/]+)\> ]] && [ "$ownLevel" -ge 4 ]; then
      module="$(qt_forbidden "${BASH_REMATCH[1]}")"
      if [ -n "$module" ]; then
        echo "$f:$n: $own, sobre platform/, incluye <${BASH_REMATCH[1]}> de $module (HACKING.md, \"Layers\")" >&2
        bad=1
      fi
    fi
  done <"$f"
done
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "capas: ${#files[@]} archivos en orden"
