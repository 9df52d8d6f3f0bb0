// Packs the named entries of a folder into one LZH archive with the Java
// LHA library, writing the names in the encoding given (Shift_JIS, UTF-8,
// Cp437, ...). Entries ending in "/" are folders (-lhd-); files are stored
// (-lh0-) with the files' modification times.
//
// Usage: java -cp jlha.jar:. MakeNamedLzhArchive ARCHIVE ENCODING LEVEL TREE ENTRY...
import jp.gr.java_conf.dangan.util.lha.LhaHeader;
import jp.gr.java_conf.dangan.util.lha.LhaOutputStream;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.util.Date;
import java.util.Properties;

public class MakeNamedLzhArchive {
    public static void main(String[] args) throws IOException {
        Properties properties = new Properties();
        properties.setProperty("lha.encoding", args[1]);
        int level = Integer.parseInt(args[2]);
        File tree = new File(args[3]);
        try (LhaOutputStream out = new LhaOutputStream(new FileOutputStream(args[0]), properties)) {
            for (int i = 4; i < args.length; ++i) {
                String entry = args[i];
                boolean folder = entry.endsWith("/");
                File file = new File(tree, entry);
                LhaHeader header = new LhaHeader(folder ? entry.replace('/', File.separatorChar) : entry);
                header.setHeaderLevel(level);
                header.setLastModified(new Date(file.lastModified()));
                header.setCompressMethod(folder ? "-lhd-" : "-lh0-");
                out.putNextEntry(header);
                if (!folder) out.write(Files.readAllBytes(file.toPath()));
                out.closeEntry();
            }
        }
    }
}
