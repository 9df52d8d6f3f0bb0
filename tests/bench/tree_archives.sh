# The benchmark tree and its archives (sourced, not run): the documentation
# tree every Debian system carries (/usr/share/doc, or BENCH_TREE_SOURCE),
# regular files only, copied with their times, packed as ARJ (-m1, -m4,
# with -r) and as level-2 LZH (-lh5-, -lh1-) by the Java LHA library. Each
# archive is checked against the tree by member count and bytes with 7z's
# listing, since an archiver's own fault can silently drop members.
#   tree_archive_begin WORK   -> $tree, $tree_files, $tree_bytes
#   tree_arj_archive M        -> prints the path of the -mM archive
#   tree_lzh_archive METHOD [LEVEL] -> prints the path of the METHOD (lh5,
#                               lh1) archive with LEVEL headers (default 2)
tree_archive_begin() {
  tree_work=$1/tree_archives
  tree=$tree_work/tree
  local source=${BENCH_TREE_SOURCE:-/usr/share/doc}
  if [ ! -f "$tree_work/tree.done" ]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    (cd "$source" && find . -type f -print0 | sort -z | tar --null -T - -cf -) | tar -xf - -C "$tree"
    touch "$tree_work/tree.done"
  fi
  tree_files=$(find "$tree" -type f | wc -l)
  tree_bytes=$(find "$tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
}

# Files and bytes of an archive as 7z lists them: "FILES BYTES".
tree_listed() {
  7z l "$1" | sed -nE 's/.* ([0-9]+) +[0-9]+ +([0-9]+) files.*/\2 \1/p' | tail -1
}

tree_check() {
  local listed
  listed=$(tree_listed "$1")
  if [ "$listed" != "$tree_files $tree_bytes" ]; then
    echo "$1: 7z lists $listed (files bytes), the tree holds $tree_files $tree_bytes" >&2
    return 1
  fi
}

tree_arj_archive() {
  local archive=$tree_work/tree_m$1.arj
  if [ ! -f "$archive.done" ]; then
    rm -f "$archive"
    (cd "$tree" && arj a -m"$1" -r -y "$archive" > /dev/null)
    tree_check "$archive"
    touch "$archive.done"
  fi
  echo "$archive"
}

tree_lzh_archive() {
  local level=${2:-2}
  local archive=$tree_work/jlha-$1-level$level.lzh
  if [ ! -f "$archive.done" ]; then
    local jar=/usr/share/java/jlha.jar
    mkdir -p "$tree_work/classes"
    javac -cp "$jar" -d "$tree_work/classes" "$root/tests/data/MakeLzhArchives.java"
    java -cp "$jar:$tree_work/classes" MakeLzhArchives "$tree" "$tree_work" "-$1-" "$level"
    tree_check "$archive"
    touch "$archive.done"
  fi
  echo "$archive"
}
