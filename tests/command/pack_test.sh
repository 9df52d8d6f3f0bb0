#!/usr/bin/env bash
# quorvex-sfx pack and make from folders: every method's archive of a tree
# with names beyond ASCII, nested and empty folders and empty files, read
# by the real archivers (lhasa for every LZH method, 7z for -lh5- to -lh7-
# and ARJ, jlha by count and bytes, arj t and x); the same archive whatever
# -j; and the bad inputs, which exit 1 naming the file and leave no output.
#
#   pack_test.sh WORK_DIR COMMAND [ARGS...]
#
# COMMAND runs in WORK_DIR with relative paths, so a Windows program under
# Wine (COMMAND ending in .exe, after wine_run.sh) takes them as they are;
# the cases of POSIX files (links, permissions, a growing file) are left to
# the native command.
set -uo pipefail

work=${1:?usage: pack_test.sh WORK_DIR COMMAND...}
shift
[[ $# -gt 0 ]] || { echo "pack_test.sh: no command" >&2; exit 2; }
command=("$@")
windows=0
[[ ${command[-1]} == *.exe ]] && windows=1
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/test_lib.sh"
enter_fresh_work_folder
pass() { echo "PASS $*"; }

# run NAME STATUS COMMAND-ARGS...: the command's output in NAME.out.
run() {
  local name=$1 want=$2
  shift 2
  "${command[@]}" "$@" >"$name.out" 2>&1
  local got=$?
  if [[ $got -ne $want ]]; then
    fail "$name: exit status $got, expected $want"
    sed 's/^/    /' "$name.out" | head -20
    return 1
  fi
  return 0
}

holds() {  # holds NAME TEXT: NAME.out has a line holding TEXT
  if grep -qF -- "$2" "$1.out"; then pass "$1: says '$2'"; else fail "$1: no line holds '$2'"; sed 's/^/    /' "$1.out" | head -10; fi
}

# The tree (make_pack_tree.py): text to shrink, noise that stays stored,
# names in UTF-8 and CJK, nested and empty folders, an empty file; and
# beside it a member of three chunks.
python3 "$here/../data/make_pack_tree.py" . --chunks || exit 2
# Read once after the times are set: the access time it leaves stays
# (relatime), so two packs of the tree record the same times.
find tree big -exec touch -t 202307140926.54 {} +
find tree big -type f -exec cat {} + >/dev/null
files=$(find tree -type f | wc -l)
folders=$(find tree -type d | wc -l)

# same_tree DIR: DIR/tree holds the tree's files and folders by name and bytes.
same_tree() {
  diff -r tree "$1/tree" >/dev/null 2>&1 && [[ $(find "$1/tree" -type d | wc -l) -eq $folders ]]
}
# same_bytes DIR: the same count of files with the same bytes, names aside.
same_bytes() {
  local one two
  one=$(find tree -type f -exec md5sum {} + | cut -d' ' -f1 | sort)
  two=$(find "$1" -type f -exec md5sum {} + | cut -d' ' -f1 | sort)
  [[ "$one" == "$two" ]]
}
# same_times DIR: every file's modification time as the tree's.
same_times() {
  python3 - "$1" <<'PY'
import os, sys
bad = [p for root, _, names in os.walk("tree") for p in (os.path.join(root, n) for n in names)
       if int(os.stat(p).st_mtime) != int(os.stat(os.path.join(sys.argv[1], p)).st_mtime)]
sys.exit(1 if bad else 0)
PY
}

extract() {  # extract DIR TOOL ARCHIVE
  rm -rf "$1" && mkdir -p "$1"
  case $2 in
    lhasa) (cd "$1" && lhasa xq "../$3") >/dev/null 2>&1 ;;
    7z) (cd "$1" && 7z x -y "../$3") >/dev/null 2>&1 ;;
    arj) (cd "$1" && arj x -y "../$3") >/dev/null 2>&1 ;;
    jlha) (cd "$1" && jlha x "../$3") >/dev/null 2>&1 ;;
  esac
}

# ------------------------------------------------------ every method, read
for method in lh5 lh6 lh7 lhx store; do
  archive=tree-$method.lzh
  run "pack-$method" 0 pack tree -o "$archive" --method "$method" || continue
  holds "pack-$method" "wrote $archive: $((files + folders)) members"
  if extract "x-lhasa-$method" lhasa "$archive" && same_tree "x-lhasa-$method"; then pass "lhasa-$method"; else fail "lhasa-$method: lhasa does not extract the tree"; fi
  if same_times "x-lhasa-$method"; then pass "lhasa-$method-times"; else fail "lhasa-$method-times: the files' times differ"; fi
  if [[ $method != lhx ]]; then
    if extract "x-7z-$method" 7z "$archive" && same_tree "x-7z-$method"; then pass "7z-$method"; else fail "7z-$method: 7z does not extract the tree"; fi
  fi
done
# jlha reads UTF-8 names as Latin-1: count and bytes only.
for method in lh5 lh7; do
  if extract "x-jlha-$method" jlha "tree-$method.lzh" && same_bytes "x-jlha-$method"; then pass "jlha-$method"; else fail "jlha-$method: jlha does not extract the files' bytes"; fi
done
for method in arj1 arj4 store; do
  archive=tree-$method.arj
  run "pack-$method" 0 pack tree -o "$archive" --method "$method" || continue
  holds "pack-$method" "wrote $archive: $((files + folders)) members"
  if arj t "$archive" >"arj-t-$method.out" 2>&1; then pass "arj-t-$method"; else fail "arj-t-$method: arj t fails"; fi
  if extract "x-arj-$method" arj "$archive" && same_bytes "x-arj-$method"; then pass "arj-x-$method"; else fail "arj-x-$method: arj x does not extract the files' bytes"; fi
  if extract "x-7z-$method" 7z "$archive" && same_tree "x-7z-$method"; then pass "7z-$method"; else fail "7z-$method: 7z does not extract the tree"; fi
done
run pack-wrong-extension 2 pack tree -o tree.zip && holds pack-wrong-extension "name the archive .lzh"
run pack-method-of-other-format 2 pack tree -o other.lzh --method arj1 && holds pack-method-of-other-format "does not write LZH archives"

# ------------------------------------------- levels, threads, self-extractors
for level in fast best; do
  run "pack-lh7-$level" 0 pack tree -o "tree-lh7-$level.lzh" --level "$level" &&
    if extract "x-$level" lhasa "tree-lh7-$level.lzh" && same_tree "x-$level"; then pass "lhasa-lh7-$level"; else fail "lhasa-lh7-$level: lhasa does not extract the tree"; fi
done
# The same name in two folders: an ARJ archive records its own name.
mkdir -p one eight
for method in lh7 arj1; do
  extension=lzh
  [[ $method == arj1 ]] && extension=arj
  run "threads-1-$method" 0 pack tree big -o "one/same.$extension" --method "$method" -j 1 &&
    run "threads-8-$method" 0 pack tree big -o "eight/same.$extension" --method "$method" -j 8 &&
    if cmp -s "one/same.$extension" "eight/same.$extension"; then pass "same-bytes-$method"; else fail "same-bytes-$method: -j 1 and -j 8 differ"; fi
done
mkdir -p x-chunks
if (cd x-chunks && lhasa xq ../one/same.lzh) && cmp -s big/large.txt x-chunks/big/large.txt; then pass "lhasa-chunks"; else fail "lhasa-chunks: the member of three chunks does not come back"; fi
run make-folder 0 make tree -o Setup.exe && holds make-folder "wrote Setup.exe: Poradex + $((files + folders)) members"
run make-folder-test 0 test Setup.exe && holds make-folder-test "$((files + folders)) members: all would extract"
run make-merovin 0 make tree -o SetupArj.exe --method arj4 && holds make-merovin "wrote SetupArj.exe: Merovin +"
run make-default-name 0 make tree && [[ -f tree.exe ]] && pass "make-default-name: tree.exe"

# A path beyond Windows' 260 characters: the Windows build walks and reads
# it through the long form.
deep=long/$(printf 'a%.0s' {1..90})/$(printf 'b%.0s' {1..90})/$(printf 'c%.0s' {1..90})
mkdir -p "$deep" && echo "far down" >"$deep/$(printf 'd%.0s' {1..60}).txt"
run long-path 0 pack long -o long.lzh && holds long-path "wrote long.lzh: 5 members"
if extract x-long lhasa long.lzh && diff -r long x-long/long >/dev/null; then pass "long-path-read"; else fail "long-path-read: lhasa does not extract the long path"; fi
rm -rf long x-long long.lzh

# A sparse member of 5 GiB: 64-bit sizes in header 0x42, which no Debian
# reader reads; our walk and decoder check it, and list shows its size.
mkdir -p sparse && truncate -s 5G sparse/five.bin
run sparse-5g 0 pack sparse -o sparse.lzh --method lh5 --level fast -j 2 && holds sparse-5g "wrote sparse.lzh: 2 members"
run sparse-5g-list 0 list sparse.lzh && holds sparse-5g-list "  5368709120  -lh5-"
run sparse-5g-arj 1 pack sparse -o sparse.arj && holds sparse-5g-arj "sparse/five.bin: ARJ archives cannot hold a file of 4 GiB or more"
[[ -e sparse.arj ]] && fail "sparse-5g-arj: sparse.arj was written"
rm -rf sparse sparse.lzh

# ------------------------------------------------------------- bad inputs
mkdir -p bad
echo "keep me" >existing.lzh
cp existing.lzh existing.before
printf x >bad/aux.txt
# Wine takes the device name for the device already when the folder is read.
refusal="the self-extractor refuses its name"
[[ $windows -eq 1 ]] && refusal="cannot be read"
run refused-name 1 pack bad -o existing.lzh && holds refused-name "bad/aux.txt: $refusal"
if cmp -s existing.lzh existing.before; then pass "refused-name-unchanged"; else fail "refused-name-unchanged: the existing output changed"; fi
rm -rf bad
run missing-input 2 pack no-such-folder -o missing.lzh && holds missing-input "cannot open no-such-folder"
run unwritable-output 2 pack tree -o no-such-folder/out.lzh && holds unwritable-output "cannot write no-such-folder/out.lzh"
ls -A | grep -q '\.tmp$' && fail "a temporary was left behind: $(ls -A | grep '\.tmp$')"

# ------------------------------------------------------------- a full drive
# A 256 KiB tmpfs with 192 KiB of it taken (with_small_drive.sh, as root;
# skipped where mounting is not allowed), where the archive's temporary runs
# out of room: exit 2 with the system's reason, an existing output as it
# was, no new one and no temporary left. Under Wine the tmpfs is a drive
# letter of its own (with_spare_drive.sh), so the temporary goes to the
# root of a full drive.
full_drive_cases() {  # full_drive_cases FOLDER OUTPUT-PREFIX REASON
  local folder=$1 to=$2 reason=$3 name verb output options said
  head -c $((192 * 1024)) /dev/zero >"$folder/filler" 2>/dev/null
  while read -r name verb output options; do
    said="cannot write $to$output: $reason"
    if [[ $output == kept.* ]]; then
      echo "the old one" >"$folder/$output"
      said+=" (the file there is left as it was)"
    fi
    # shellcheck disable=SC2086 # the options are words
    run "$name" 2 "$verb" tree -o "$to$output" $options && holds "$name" "$said"
    if [[ $output != kept.* ]]; then
      [[ -e $folder/$output ]] && fail "$name: $output was written" || pass "$name: no $output"
    elif [[ $(cat "$folder/$output") == "the old one" ]]; then
      pass "$name: $output unchanged"
    else
      fail "$name: the existing $output changed"
    fi
  done <<'CASES'
full-drive-pack-kept pack kept.lzh
full-drive-pack-arj-new pack new.arj
full-drive-make-kept make kept.exe
full-drive-make-arj-new make new.exe --method arj1
CASES
  ls -A "$folder" | grep -q '\.tmp$' && fail "full-drive: a temporary was left: $(ls -A "$folder" | grep '\.tmp$')"
}
export -f full_drive_cases run holds pass fail
mkdir -p small
if [[ $windows -eq 1 ]]; then
  "$here/../wine/with_small_drive.sh" small 256k "$here/../wine/with_spare_drive.sh" "$work/small" bash -c \
    'command=("$@"); failures=0; full_drive_cases small "$SFX_SPARE_DRIVE\\" "Disk full"; echo "failures=$failures"' \
    _ "${command[@]}" >small.log 2>&1
else
  "$here/../wine/with_small_drive.sh" small 256k bash -c \
    'command=("$@"); failures=0; full_drive_cases small small/ "No space left on device"; echo "failures=$failures"' \
    _ "${command[@]}" >small.log 2>&1
fi
small_drive_outcome full-drive small.log $?

if [[ $windows -eq 0 ]]; then
  mkdir -p links && echo target >links/target.txt && ln -sf target.txt links/link.txt
  run link-skipped 0 pack links -o links.lzh && holds link-skipped "links/link.txt: skipped: a symbolic link"
  run link-followed 0 pack links -o followed.lzh --follow && holds link-followed "wrote followed.lzh: 3 members"
  # A file that grows while it is read.
  mkdir -p growing && head -c $((12 << 20)) /dev/zero >growing/log.txt
  (for _ in $(seq 2000); do echo more >>growing/log.txt; sleep 0.005; done) &
  grower=$!
  run growing 1 pack growing -o existing.lzh -j 1 && holds growing "growing/log.txt: changed size while it was read"
  kill "$grower" 2>/dev/null
  wait "$grower" 2>/dev/null
  if cmp -s existing.lzh existing.before; then pass "growing-unchanged"; else fail "growing-unchanged: the existing output changed"; fi
  # A file this user may not read (root reads everything: run as nobody).
  if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
    mkdir -p locked && echo secret >locked/secret.txt && chmod 000 locked/secret.txt && chmod 777 . locked
    if setpriv --reuid=nobody --regid=nogroup --clear-groups "${command[@]}" pack locked -o locked.lzh >unreadable.out 2>&1; then
      fail "unreadable: packed a file it may not read"
    else
      [[ $? -eq 1 ]] && pass "unreadable: exit 1" || fail "unreadable: exit status not 1"
      holds unreadable "locked/secret.txt: cannot be read"
    fi
    [[ -e locked.lzh ]] && fail "unreadable: locked.lzh was written"
  fi
  ls -A | grep -q '\.tmp$' && fail "a temporary was left behind: $(ls -A | grep '\.tmp$')"
fi

echo "$failures failed"
[[ $failures -eq 0 ]]
