# Helpers of the checks that read the 32-bit assembly the i686 compiler
# makes (the calling conventions of the bridge and of the plug-in host).
# Sourced by a check after it has set cxx, flags and fail=0.

compile() {  # source, output
  "$cxx" $flags -S -o "$2" "$1" || { echo "FAIL: cannot compile $1"; exit 1; }
}

# The body of the first function whose label contains $2, in file $1.
body() {
  awk -v pat="$2" '
    index($0, pat) && /:$/ { on = 1; next }
    on && /\.cfi_endproc/ { exit }
    on { print }' "$1"
}

expect() {  # description, file, label, grep pattern
  if body "$2" "$3" | grep -Eq "$4"; then
    echo "ok: $1"
  else
    echo "FAIL: $1 (no '$4' in $3)"
    fail=1
  fi
}

refuse() {  # description, file, label, grep pattern
  if body "$2" "$3" | grep -Eq "$4"; then
    echo "FAIL: $1 ('$4' in $3)"
    fail=1
  else
    echo "ok: $1"
  fi
}
