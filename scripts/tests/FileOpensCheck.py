#!/usr/bin/env python3
"""Runs scripts/check-file-opens on hand-made trees.

The tree of data/opens: with every open listed or marked as the program's own it passes, and with
an open of a chosen path left unlisted it fails with one line per such open, and one per listed
open no longer there. Then a table of ways to open a path for reading, one file each: the check
names each at the line where the open begins (the lines marked `// seen`), and none of the opens
that read no path (writes, buffers, descriptors, the program's resources).
    python3 FileOpensCheck.py <source>/scripts
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(__file__)))
CHECK = os.path.join(SCRIPTS, "check-file-opens")
DATA = os.path.join(SCRIPTS, "tests", "data", "opens")

# (case, the open's kind as the check names it, or None for no open, the file's code)
WAYS = [
    ("QFile opened read-only", "QFile open", """
bool f(const QString& path) { QFile file(path); return file.open(QIODevice::ReadOnly); } // seen
"""),
    ("QFile opened as text, read-only", "QFile open", """
bool f(QFile& file) { return file.open(QIODevice::Text | QIODevice::ReadOnly); } // seen
"""),
    ("the mode on the next line", "QFile open", """
bool f(const QString& path)
{
    QFile file(path);
    return file.open( // seen
        QIODevice::ReadOnly);
}
"""),
    ("the mode in a variable", "QFile open", """
bool f(const QString& path)
{
    const QIODevice::OpenMode mode = QIODevice::ReadOnly;
    QFile file(path);
    return file.open(mode); // seen
}
"""),
    ("QFileDevice::ReadOnly", "QFile open", """
bool f(const QString& path) { QFile file(path); return file.open(QFileDevice::ReadOnly); } // seen
"""),
    ("a file made and opened at once", "QFile open", """
bool f(const QString& path) { return QFile(path).open(QIODevice::ReadOnly); } // seen
"""),
    ("a QFile handed to a function of the program's own, seen at its open", "QFile open", """
static bool openIt(QFile& file, QIODevice::OpenMode mode)
{
    return file.open(mode); // seen
}
bool f(const QString& path) { QFile file(path); return openIt(file, QIODevice::ReadOnly); }
"""),
    ("fopen", "fopen", """
FILE* f() { return std::fopen("/tmp/chosen", "rb"); } // seen
"""),
    ("fopen with the mode in a variable", "fopen", """
FILE* f(const char* path, const char* mode) { return fopen(path, mode); } // seen
"""),
    ("fopen64", "fopen", """
FILE* f(const char* path) { return fopen64(path, "r"); } // seen
"""),
    ("freopen", "fopen", """
FILE* f(const char* path) { return freopen(path, "r", stdin); } // seen
"""),
    ("open(2) read-only", "open(2)", """
int f(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); } // seen
"""),
    ("open(path, O_CLOEXEC)", "open(2)", """
int f(const char* path) { return open(path, O_CLOEXEC); } // seen
"""),
    ("open(path, 0)", "open(2)", """
int f(const char* path) { return open(path, 0); } // seen
"""),
    ("open(2) with its flags in a variable", "open(2)", """
int f(const char* path, int flags) { return ::open(path, flags); } // seen
"""),
    ("openat", "openat", """
int f(int folder, const char* name) { return openat(folder, name, O_RDONLY); } // seen
"""),
    ("a stream made with its path", "ifstream", """
bool f(const std::string& path) { std::ifstream in(path, std::ios::binary); return in.good(); } // seen
"""),
    ("a stream made for one read", "ifstream open", """
bool f(const std::string& path) { return std::ifstream(path).good(); } // seen
"""),
    ("a member stream opened as binary", "ifstream open", """
void Reader::start(const std::string& path) { m_in.open(path, std::ios::binary); } // seen
"""),
    ("a stream declared, then opened", "ifstream open", """
bool f(const std::string& path)
{
    std::ifstream in;
    in.open(path); // seen
    return in.good();
}
"""),
    ("an fstream declared, then opened to read", "ifstream open", """
bool f(const std::string& path)
{
    std::fstream io;
    io.open(path, std::ios::in); // seen
    return io.good();
}
"""),
    ("cmsOpenProfileFromFile", "cmsOpenProfileFromFile", """
cmsHPROFILE f(const char* path) { return cmsOpenProfileFromFile(path, "r"); } // seen
"""),
    ("cmsIT8LoadFromFile", "cmsIT8LoadFromFile", """
cmsHANDLE f(const char* path) { return cmsIT8LoadFromFile(nullptr, path); } // seen
"""),
    ("cmsOpenIOhandlerFromFile", "cmsOpenIOhandlerFromFile", """
cmsIOHANDLER* f(const char* path) { return cmsOpenIOhandlerFromFile(nullptr, path, "r"); } // seen
"""),
    ("TIFFOpen", "TIFFOpen", """
TIFF* f(const char* path) { return TIFFOpen(path, "r"); } // seen
"""),
    ("TIFFOpen with the mode in a variable", "TIFFOpen", """
TIFF* f(const char* path, const char* mode) { return TIFFOpen(path, mode); } // seen
"""),
    ("a QImageReader of a path", "QImageReader(path)", """
QSize f(const QString& path) { QImageReader reader(path); return reader.size(); } // seen
"""),
    ("a QImageReader made with new", "QImageReader(path)", """
QImageReader* f(const QString& path) { return new QImageReader(path); } // seen
"""),
    ("a QImageReader made with make_unique", "QImageReader(path)", """
auto f(const QString& source) { return std::make_unique<QImageReader>(source); } // seen
"""),
    ("a QImageReader handed its path after", "QImageReader::setFileName", """
QSize f(const QString& source)
{
    QImageReader r;
    r.setFileName(source); // seen
    return r.size();
}
"""),
    ("QImage of a path", "QImage(path)", """
QImage f(const QString& path) { return QImage(path); } // seen
"""),
    ("QImage of a path with its format", "QImage(path)", """
QSize f(const QString& source) { const QImage picture(source, "PNG"); return picture.size(); } // seen
"""),
    ("QPixmap of a path", "QImage(path)", """
void f(QLabel* label, const QString& picture) { label->setPixmap(QPixmap(picture)); } // seen
"""),
    ("QIcon of a path", "QImage(path)", """
QIcon f(const QString& fileName) { return QIcon(fileName); } // seen
"""),
    ("load(path) of an image", "load(path)", """
bool f(QImage& image, const QString& path) { return image.load(path); } // seen
"""),
    ("load(path) of a pixmap of any name", "load(path)", """
bool f(const QString& source)
{
    QPixmap p;
    return p.load(source); // seen
}
"""),
    ("QSettings of a file", "QSettings(file)", """
QString f(const QString& path) { QSettings s(path, QSettings::IniFormat); return s.value("k").toString(); } // seen
"""),
    ("QSettings of a file made with new", "QSettings(file)", """
QSettings* f(const QString& path) { return new QSettings(path, QSettings::IniFormat); } // seen
"""),
    ("pugixml's load_file", "load_file", """
bool f(pugi::xml_document& doc, const char* path) { return doc.load_file(path); } // seen
"""),
    ("xmlReadFile", "xmlReadFile", """
xmlDocPtr f(const char* path) { return xmlReadFile(path, nullptr, 0); } // seen
"""),
    ("gzopen", "gzopen", """
gzFile f(const char* path) { return gzopen(path, "rb"); } // seen
"""),
    ("png_image_begin_read_from_file", "png_image_begin_read_from_file", """
bool f(png_image& image, const char* path) { return png_image_begin_read_from_file(&image, path); } // seen
"""),
    ("QFile::copy", "QFile::copy", """
bool f(const QString& path, const QString& to) { return QFile::copy(path, to); } // seen
"""),
    ("a QFile copied", "QFile::copy", """
bool f(const QString& path, const QString& to) { QFile file(path); return file.copy(to); } // seen
"""),
    ("std::filesystem::copy_file", "copy_file", """
bool f(const std::string& path, const std::string& to) { return std::filesystem::copy_file(path, to); } // seen
"""),
    ("a marker beside one open does not excuse the open below it", "fopen", """
void f()
{
    std::FILE* own = std::fopen("/etc/velquor.conf", "r"); // own file: the program's installed settings
    std::FILE* chosen = std::fopen("/tmp/chosen", "r"); // seen
}
"""),
    # Opens that read no path of the user's.
    ("a write", None, """
bool f(const QString& path) { QFile file(path); return file.open(QIODevice::WriteOnly | QIODevice::Truncate); }
FILE* g(const char* path) { return std::fopen(path, "wb"); }
int h(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600); }
TIFF* t(const char* path) { return TIFFOpen(path, "w"); }
gzFile z(const char* path) { return gzopen(path, "wb"); }
cmsIOHANDLER* c(const char* path) { return cmsOpenIOhandlerFromFile(nullptr, path, "w"); }
"""),
    ("a write whose flags are in a variable", None, """
int f(const char* path)
{
    const int flags = O_WRONLY | O_CREAT | O_APPEND;
    return ::open(path, flags, 0600);
}
"""),
    ("an unnamed file made in a folder", None, """
int f(const char* folder) { return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }
"""),
    ("a buffer, a descriptor and an open device", None, """
QSize f(const QByteArray& bytes, int fd, QFile& door)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    QFile file;
    file.open(fd, QIODevice::ReadOnly);
    QImageReader reader(&door);
    QImage image;
    image.load(&buffer, "PNG");
    return reader.size();
}
"""),
    ("the program's resources", None, """
void f(QLabel* label, QPushButton* button, bool on, const Customization* edition)
{
    label->setPixmap(QPixmap(":/icons/mark.png"));
    button->setIcon(QIcon(QStringLiteral(":/icons/mark.svg")));
    label->setPixmap(QPixmap(on ? QStringLiteral(":/On.png") : QStringLiteral(":/Off.png")));
    label->setPixmap(QPixmap(edition->getStyleResourceRoot() + QStringLiteral("Logo.png")));
    const QString root = edition->getWorkflowButtonResourceRoot();
    button->setIcon(QIcon(root + QStringLiteral("Profile.png")));
}
"""),
    ("a picture made, not read, and a declaration", None, """
QImage loadPicture(const QString& path);
QImage f(const QSize& size, const QImage& read)
{
    QImage blank(size, QImage::Format_RGB32);
    const QPixmap shown = QPixmap(QPixmap::fromImage(read));
    return blank;
}
"""),
    ("a picture the door read, shown", None, """
QPixmap* f(const QString& path) { return new QPixmap(readScan(path)); }
"""),
    ("the program's settings by its name, and an open in a comment", None, """
QSettings* f() { return new QSettings(QSettings::IniFormat, QSettings::UserScope, "Velquor", "Velquor"); }
// std::fopen("/tmp/chosen", "r") in a comment is no open
/* QFile(path).open(QIODevice::ReadOnly) */
"""),
    ("a marked open, beside it and on the line above", None, """
bool f(const QString& settings)
{
    QFile file(settings);
    if (!file.open(QIODevice::ReadOnly)) // own file: the program's settings
        return false;
    // own file: the program's installed template
    std::FILE* raw = std::fopen("/usr/share/velquor/template.ps", "r");
    return raw != nullptr;
}
"""),
]


def run(root, allowed):
    done = subprocess.run([sys.executable, CHECK, "--root", root, "--allowed", allowed], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def slug(case):
    return re.sub(r"[^A-Za-z0-9]+", "-", case).strip("-")


class TreeOfData(unittest.TestCase):
    def test_every_open_listed_or_marked_passes(self):
        rc, out = run(os.path.join(DATA, "tree"), os.path.join(DATA, "allowed-all.txt"))
        self.assertEqual(rc, 0, out)
        self.assertIn("4 opens of a path outside the door in 2 files, all the program's own (1 marked, 3 listed)", out)

    def test_an_unlisted_open_fails(self):
        rc, out = run(os.path.join(DATA, "tree"), os.path.join(DATA, "allowed.txt"))
        self.assertEqual(rc, 1, out)
        for expected in ("Road/Reader.cpp:7: QFile open of a path outside the plain-file door",
                         "Road/Reader.cpp:9: fopen of a path outside the plain-file door",
                         "allowed.txt:4: no open in Road/Gone.cpp needs this line"):
            self.assertIn(f"check-file-opens: {expected}", out)
        # Not reported: the marked open, a write, a buffer, a comment, a listed open, the door and a test.
        for allowed in ("Reader.cpp:16", "Reader.cpp:21", "Listed.cpp", "Door.cpp", "ReaderTest"):
            self.assertNotIn(allowed, out)


class WaysToOpen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="file-opens-check.") as work:
            tree = os.path.join(work, "tree", "ways")
            os.makedirs(tree)
            for case, _, code in WAYS:
                with open(os.path.join(tree, slug(case) + ".cpp"), "w", encoding="utf-8") as f:
                    f.write(code.lstrip("\n"))
            allowed = os.path.join(work, "allowed.txt")
            with open(allowed, "w", encoding="utf-8") as f:
                f.write("# none\n")
            cls.rc, cls.out = run(os.path.join(work, "tree"), allowed)
        cls.seen = {}
        for line in cls.out.splitlines():
            found = re.match(r"check-file-opens: ways/([^:]+)\.cpp:(\d+): (.+?) of a path outside", line)
            if found:
                cls.seen.setdefault(found.group(1), []).append((int(found.group(2)), found.group(3)))

    def test_the_check_fails_on_the_table(self):
        self.assertEqual(self.rc, 1, self.out)

    def test_each_way(self):
        for case, kind, code in WAYS:
            with self.subTest(case):
                lines = code.lstrip("\n").split("\n")
                expected = [(number, kind) for number, line in enumerate(lines, 1) if line.endswith("// seen")]
                self.assertEqual(self.seen.get(slug(case), []), expected, self.out)


if __name__ == "__main__":
    unittest.main(verbosity=1)
