#!/bin/sh
# The template and the catalogues against the sources.
#   catalogue.sh update   refreshes po/marvolt.pot from the sources and
#                         merges it into each catalogue of po/LINGUAS
#   catalogue.sh check    fails when the template or a catalogue is stale,
#                         or a catalogue lacks a translation or holds a
#                         fuzzy one
# The sources are every C++ file and layout description that marks a text
# with _(), N_() or translatable="yes", the desktop entry and the metainfo.
set -eu
po=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$po")
its=/usr/share/gettext/its/metainfo.its   # the rules appstream ships

# Writes the template from the sources to $1.  Locations name the file
# alone, so that a change elsewhere in a file leaves the template as it is.
template() (
    cd "$top"
    sources=$(find . -path './build*' -prune -o -path './.*' -prune -o \
                   \( -name '*.cpp' -o -name '*.h' -o -name '*.ui' \) -type f -print |
              xargs grep -lE '(^|[^[:alnum:]_])N?_\("|translatable="yes"' |
              sed 's|^\./||' | LC_ALL=C sort)
    xgettext --add-location=file --from-code=UTF-8 \
             --keyword=_ --keyword=N_ -o "$1" $sources
    xgettext --add-location=file --join-existing -L Desktop -k --keyword=GenericName \
             --keyword=Comment --keyword=Keywords -o "$1" resources/marvolt.desktop
    xgettext --add-location=file --join-existing --its="$its" -o "$1" \
             resources/sk.marvolt.Marvolt.metainfo.xml
    # The texts are UTF-8; a catalogue msginit starts from it says so too.
    sed -i 's/charset=CHARSET/charset=UTF-8/' "$1"
)

# Merges the template $2 into the catalogue $1, written to $3.
merge() {
    msgmerge --quiet --previous --add-location=file -o "$3" "$1" "$2"
}

# Whether two catalogues or templates are the same but for their dates.
same() {
    [ "$(grep -v '^"POT-Creation-Date:' "$1")" = "$(grep -v '^"POT-Creation-Date:' "$2")" ]
}

languages=$(grep -v '^#' "$po/LINGUAS")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
template "$scratch/marvolt.pot"

case "${1:-}" in
update)
    same "$scratch/marvolt.pot" "$po/marvolt.pot" || cp "$scratch/marvolt.pot" "$po/marvolt.pot"
    for language in $languages; do
        merge "$po/$language.po" "$po/marvolt.pot" "$scratch/$language.po"
        same "$scratch/$language.po" "$po/$language.po" || cp "$scratch/$language.po" "$po/$language.po"
        msgfmt --statistics -o /dev/null "$po/$language.po" 2>&1 | sed "s|^|$language: |"
    done
    ;;
check)
    failed=0
    if ! same "$scratch/marvolt.pot" "$po/marvolt.pot"; then
        diff -u "$po/marvolt.pot" "$scratch/marvolt.pot" || true
        echo "FAILED: po/marvolt.pot is stale; run make pot" >&2
        failed=1
    fi
    for language in $languages; do
        merge "$po/$language.po" "$scratch/marvolt.pot" "$scratch/$language.po"
        if ! same "$scratch/$language.po" "$po/$language.po"; then
            diff -u "$po/$language.po" "$scratch/$language.po" || true
            echo "FAILED: po/$language.po is stale; run make pot" >&2
            failed=1
        fi
        # Every text of the template translated, none of them fuzzy.
        if ! msgcmp -N "$po/$language.po" "$scratch/marvolt.pot"; then
            echo "FAILED: po/$language.po lacks translations" >&2
            failed=1
        fi
    done
    exit $failed
    ;;
*)
    echo "usage: $0 update | check" >&2
    exit 2
    ;;
esac
