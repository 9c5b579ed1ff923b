#!/bin/sh
# Runs marvolt-keys on short key scripts and compares its lines.
# Usage: marvolt-keys-test.sh PATH-TO-marvolt-keys LOCPATH-WITH-sk_SK.UTF-8
set -eu
tool=$1 locales=$2
tab=$(printf '\t')
failed=0

check() {   # check NAME EXPECTED-FILE KEYS (a printf format) ARGS...
    name=$1 expected=$2 keys=$3
    shift 3
    if ! printf "$keys" | "$tool" "$@" | diff -u "$expected" - ; then
        echo "FAILED: $name" >&2
        failed=1
    fi
}

expected=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$expected" "$scratch"' EXIT

# Digits, mark, backspace (0x08), CR and LF as Enter, a two-byte character
# and an invalid byte (one input each, no effect), the swap, an error box.
sed "s/|/$tab/g" > "$expected" <<'LINES'
7|0.23|SKK|EURO|
7.|0.23|SKK|EURO|
7.5|0.25|SKK|EURO|
7.|0.23|SKK|EURO|
7|0.23|SKK|EURO|
7.00|0.23|SKK|EURO|
2|0.07|SKK|EURO|
14.00|0.46|SKK|EURO|
14.00|0.46|SKK|EURO|
14.00|0.46|SKK|EURO|
14.00|0.46|SKK|EURO|
0.46|13.86|EUR|SKK|
1|30.13|EUR|SKK|
1.00|30.13|EUR|SKK|
0|0.00|EUR|SKK|
Error|Error|EUR|SKK|
Error|Error|EUR|SKK|'Error' is not a valid floating point value.
0|0.00|EUR|SKK|
LINES
check "point mark" "$expected" '7.5\b\b*2\r\n\303\251\377$1/0=$c' --decimal-mark .

# A comma as decimal mark: the point types nothing.
sed "s/|/$tab/g" > "$expected" <<'LINES'
1|0,03|SKK|EURO|
1|0,03|SKK|EURO|
1,|0,03|SKK|EURO|
1,5|0,05|SKK|EURO|
1,50|0,05|SKK|EURO|
1|0,03|SKK|EURO|
2,50|0,08|SKK|EURO|
LINES
check "comma mark" "$expected" '1.,5+1=' --decimal-mark ,

# The swap finishes the calculation, and what follows works on the
# converted amount.
sed "s/|/$tab/g" > "$expected" <<'LINES'
1|0.03|SKK|EURO|
10|0.33|SKK|EURO|
100|3.32|SKK|EURO|
3.32|100.02|EUR|SKK|
3.32|100.02|EUR|SKK|
1|30.13|EUR|SKK|
4.32|130.14|EUR|SKK|
LINES
check "swap goes on" "$expected" '100$+1=' --decimal-mark .

# Ctrl+V (0x16) pastes the amount of the clipboard's text, and its words run
# no command; a text with two amounts changes nothing.
sed "s/|/$tab/g" > "$expected" <<'LINES'
5|0.17|SKK|EURO|
5.00|0.17|SKK|EURO|
12|0.40|SKK|EURO|
17.00|0.56|SKK|EURO|
LINES
check "paste" "$expected" '5+\026=' --decimal-mark . --clipboard 'Price: 12'
sed "s/|/$tab/g" > "$expected" <<'LINES'
1234,50|40,98|SKK|EURO|
LINES
check "paste comma" "$expected" '\026' --decimal-mark , --clipboard 'Cena: 1 234.50 €'
sed "s/|/$tab/g" > "$expected" <<'LINES'
7|0.23|SKK|EURO|
7|0.23|SKK|EURO|
LINES
check "paste two amounts" "$expected" '7\026' --decimal-mark . --clipboard '12 and 15'

"$tool" --help | grep -q '^usage: marvolt-keys' || { echo "FAILED: --help" >&2; failed=1; }
# Output that cannot be written, the display lines or --help, ends it with 1
# and a message.
for option in --decimal-mark --help; do
    status=0
    message=$(printf '7' | LC_ALL=C "$tool" "$option" . 2>&1 >/dev/full) || status=$?
    if [ "$status" != 1 ] || ! printf '%s' "$message" | grep -q 'cannot write to standard output'; then
        echo "FAILED: $option to a full output gave status $status: $message" >&2
        failed=1
    fi
done
# Only a point or a comma is a decimal mark; anything else is refused with
# exit status 2 and a message, before any input is read.
for mark in ab 1 E e - + ' ' '' C _ '$' ';'; do
    status=0
    message=$(printf '5/2=*1=' | "$tool" --decimal-mark "$mark" 2>&1 >/dev/null) || status=$?
    if [ "$status" != 2 ] || ! printf '%s' "$message" | grep -q 'decimal mark must be'; then
        echo "FAILED: decimal mark \"$mark\" gave status $status: $message" >&2
        failed=1
    fi
done

# The lines are byte for byte the same in every language.  Under the Slovak
# locale the decimal mark is its comma unless one is given; the language
# alone, in a locale of another, changes nothing.
in_c() { env -u LANGUAGE LC_ALL=C "$tool" "$@"; }
in_slovak() { env -u LANGUAGE LOCPATH="$locales" LC_ALL=sk_SK.UTF-8 "$tool" "$@"; }
in_slovak_language() { env -u LC_ALL LANG=C.UTF-8 LANGUAGE=sk "$tool" "$@"; }
keys='7.5,5\b*2\r$1/0=$c'
printf "$keys" | in_c --decimal-mark . > "$scratch/point"
printf "$keys" | in_c --decimal-mark , > "$scratch/comma"
printf "$keys" | in_slovak --decimal-mark . > "$scratch/slovak-point"
printf "$keys" | in_slovak > "$scratch/slovak"
printf "$keys" | in_slovak_language > "$scratch/slovak-language"
for pair in "point slovak-point" "comma slovak" "point slovak-language"; do
    set -- $pair
    cmp "$scratch/$1" "$scratch/$2" || { echo "FAILED: $2 unlike $1" >&2; failed=1; }
done
# ... while the messages are Slovak there.
in_slovak --help | grep -q '^použitie: marvolt-keys' || { echo "FAILED: Slovak --help" >&2; failed=1; }
in_slovak_language --decimal-mark x 2>&1 | grep -q 'desatinný oddeľovač musí byť' ||
    { echo "FAILED: Slovak message" >&2; failed=1; }

exit $failed
