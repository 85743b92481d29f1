#!/usr/bin/env python3
"""Derives the two CMYK lists the print criteria judge by from a characterisation data set of the
ISO 12642-2 chart (1617 sets in ID order): the whole chart, and its outer gamut (the CMY shell of
the nine-step grid without black, the black ramp on the same steps and the four-colour solid; the
chart has no 55 % black alone, so that ramp holds seven steps and the list 225 sets).
Writes both lists and a resource file listing them under ":/text/"."""
import sys
from pathlib import Path

GRID = {0.0, 10.0, 20.0, 30.0, 40.0, 55.0, 70.0, 85.0, 100.0}


def read_sets(path):
    fields, rows, in_format, in_data = [], [], False, False
    for line in Path(path).read_text(encoding="latin-1").splitlines():
        word = line.strip()
        if word == "BEGIN_DATA_FORMAT":
            in_format = True
        elif word == "END_DATA_FORMAT":
            in_format = False
        elif word == "BEGIN_DATA":
            in_data = True
        elif word == "END_DATA":
            in_data = False
        elif in_format:
            fields += word.split()
        elif in_data and word:
            values = word.split()
            record = dict(zip(fields, values))
            rows.append((int(record["SAMPLE_ID"]),
                         tuple(float(record[k]) for k in ("CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"))))
    return rows


def outer_gamut(c, m, y, k):
    if not {c, m, y, k} <= GRID:
        return False
    if k == 0 and min(c, m, y) == 0:
        return True
    return (c == m == y == 0) or (c == m == y == k == 100)


def main():
    source, out = sys.argv[1], Path(sys.argv[2])
    rows = read_sets(source)
    if len(rows) != 1617:
        sys.exit("%s: %d sets, not the 1617 of the ISO 12642-2 chart" % (source, len(rows)))
    rows.sort()
    out.mkdir(parents=True, exist_ok=True)
    lines = ["// ISO 12642-2 CMYK values in ISO ID order"]
    for i, (_, cmyk) in enumerate(rows):
        text = ", ".join("%.2f" % v for v in cmyk)
        lines.append(text + ("," if i + 1 < len(rows) else ""))
    (out / "iso12642_2_cmyk.txt").write_text("\n".join(lines) + "\n", encoding="ascii")

    seen, gamut = set(), []
    for sample_id, cmyk in rows:
        if sample_id <= 1410 and cmyk not in seen and outer_gamut(*cmyk):
            seen.add(cmyk)
            gamut.append("%d %d %d %d %d" % ((sample_id,) + tuple(int(v) for v in cmyk)))
    head = ["// Outer gamut subset of ISO 12642-2 as used by ISO 12647-7:2007",
            "// the first ID of each CMYK set",
            "// ISO-ID C M Y K"]
    (out / "iso12642_2_outer_gamut_cmyk.txt").write_text("\n".join(head + gamut) + "\n\n", encoding="ascii")

    (out / "PatchLists.qrc").write_text(
        '<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/text">\n'
        '  <file>iso12642_2_cmyk.txt</file>\n  <file>iso12642_2_outer_gamut_cmyk.txt</file>\n'
        '</qresource>\n</RCC>\n', encoding="ascii")


if __name__ == "__main__":
    main()
