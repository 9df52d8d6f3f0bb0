// Writes an LZH archive with the Java LHA library whose members carry the
// names given, whatever the files on disk are called: for names no file
// system keeps ("../up.txt") and for methods the tree script does not use.
// METHOD may list several, comma-separated: the members take them in turn.
//
// Usage: java -cp jlha.jar:. MakeNamedLzh ARCHIVE METHOD[,METHOD...] LEVEL NAME FILE [NAME FILE ...]
import jp.gr.java_conf.dangan.util.lha.LhaHeader;
import jp.gr.java_conf.dangan.util.lha.LhaOutputStream;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.Date;

public class MakeNamedLzh {
    public static void main(String[] args) throws IOException {
        String[] methods = args[1].split(",");
        int level = Integer.parseInt(args[2]);
        try (LhaOutputStream out = new LhaOutputStream(new FileOutputStream(args[0]))) {
            byte[] chunk = new byte[65536];
            for (int i = 3, member = 0; i + 1 < args.length; i += 2, ++member) {
                File file = new File(args[i + 1]);
                LhaHeader header = new LhaHeader(args[i]);
                header.setHeaderLevel(level);
                header.setLastModified(new Date(file.lastModified()));
                header.setCompressMethod(methods[member % methods.length]);
                out.putNextEntry(header);
                try (InputStream in = new FileInputStream(file)) {
                    int got;
                    while ((got = in.read(chunk)) > 0) out.write(chunk, 0, got);
                }
                out.closeEntry();
            }
        }
    }
}
