// Packs a folder tree into LZH archives with the Java LHA library, one
// archive per method and header level: jlha-<method>-level<level>.lzh.
// Folders become -lhd- entries in front of their contents, as LZH
// archivers store them. Names use the library's own separator handling.
// The library falls back to storing a member it cannot shrink, and when it
// does so in an -lh1- archive it can leave one byte too many behind the
// member, which shifts every later header; so each -lh1- member is packed
// alone first, and one the library would store is written as -lh0- here.
//
// Usage: java -cp jlha.jar:. MakeLzhArchives TREE OUTPUT_DIR [METHODS [LEVELS]]
// METHODS and LEVELS are comma lists ("-lh5-,-lh1-" and "2"); by default
// every method and level.
import jp.gr.java_conf.dangan.util.lha.LhaHeader;
import jp.gr.java_conf.dangan.util.lha.LhaOutputStream;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Date;
import java.util.List;

public class MakeLzhArchives {
    private static final String ALL_METHODS = "-lh0-,-lh1-,-lh4-,-lh5-,-lh6-,-lh7-,-lz4-,-lz5-,-lzs-";
    private static final String ALL_LEVELS = "0,1,2,3";

    public static void main(String[] args) throws IOException {
        File tree = new File(args[0]);
        File output = new File(args[1]);
        output.mkdirs();
        List<String> entries = new ArrayList<>();
        collect(tree, "", entries);
        String[] methods = (args.length > 2 ? args[2] : ALL_METHODS).split(",");
        String[] levels = (args.length > 3 ? args[3] : ALL_LEVELS).split(",");
        for (String method : methods) {
            for (String levelText : levels) {
                int level = Integer.parseInt(levelText);
                String name = "jlha-" + method.substring(1, 4) + "-level" + level + ".lzh";
                write(tree, entries, method, level, new File(output, name));
            }
        }
    }

    // Relative paths, folders with a trailing separator before their contents.
    private static void collect(File folder, String prefix, List<String> entries) {
        String[] names = folder.list();
        Arrays.sort(names);
        for (String name : names) {
            File file = new File(folder, name);
            if (file.isDirectory()) {
                entries.add(prefix + name + File.separator);
                collect(file, prefix + name + File.separator, entries);
            } else {
                entries.add(prefix + name);
            }
        }
    }

    private static void write(File tree, List<String> entries, String method, int level, File archive)
            throws IOException {
        try (LhaOutputStream out = new LhaOutputStream(new FileOutputStream(archive))) {
            byte[] chunk = new byte[65536];
            for (String entry : entries) {
                File file = new File(tree, entry);
                LhaHeader header = new LhaHeader(entry);
                header.setHeaderLevel(level);
                header.setLastModified(new Date(file.lastModified()));
                if (entry.endsWith(File.separator)) {
                    header.setCompressMethod("-lhd-");
                    out.putNextEntry(header);
                    out.closeEntry();
                    continue;
                }
                boolean store = method.equals("-lh1-") && libraryWouldStore(file, entry, level);
                header.setCompressMethod(store ? "-lh0-" : method);
                out.putNextEntry(header);
                copy(file, out, chunk);
                out.closeEntry();
            }
        }
    }

    private static void copy(File file, LhaOutputStream out, byte[] chunk) throws IOException {
        try (InputStream in = new FileInputStream(file)) {
            int got;
            while ((got = in.read(chunk)) > 0) out.write(chunk, 0, got);
        }
    }

    // The method the library records for the file packed alone as -lh1-:
    // every header level holds it at bytes 2 to 6.
    private static boolean libraryWouldStore(File file, String entry, int level) throws IOException {
        ByteArrayOutputStream packed = new ByteArrayOutputStream();
        try (LhaOutputStream out = new LhaOutputStream(packed)) {
            LhaHeader header = new LhaHeader(entry);
            header.setHeaderLevel(level);
            header.setCompressMethod("-lh1-");
            out.putNextEntry(header);
            copy(file, out, new byte[65536]);
            out.closeEntry();
        }
        byte[] bytes = packed.toByteArray();
        return bytes.length < 7 || !new String(bytes, 2, 5, StandardCharsets.ISO_8859_1).equals("-lh1-");
    }
}
