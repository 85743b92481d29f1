#!/usr/bin/env python3
"""Makes the CGATS target tables of the sheet-fed control charts and the two Japan Color proof
charts from a characterisation data set of the ISO 12642-2 chart (1617 sets in ID order), and a
resource file listing them under ":/q5g2style/printerqa/".

The IT8.7/4 table is the ISO 12642-2 chart itself in ID order. The TC2011, P2P25Xa and Japan proof
tables are our own designs with the published patch counts and fields; a real chart of those kinds
is recognised once its published table replaces ours here."""
import sys
from pathlib import Path

RAILVO_FILLERS = [52, 106, 160, 214, 268, 322, 376, 430, 484, 538, 592, 646, 700, 754, 808, 862, 916,
                  970, 1024, 1078, 1132, 1186, 1240, 1241, 1294, 1295, 1348, 1349, 1402, 1403, 1457,
                  1511, 1565, 1619, 1673]
RAILVO_EXTRA = [53 + 54 * k for k in range(22)]
SHEETRA_FILLERS = list(range(1621, 1657)) + [1671, 1673, 1675, 1677, 1679]
SHEETRA_EXTRA = [1617, 1618, 1619, 1620] + list(range(1657, 1671)) + [1672, 1674, 1676, 1678]

WHITE = (0.0, 0.0, 0.0, 0.0)
CMY_SOLID = (100.0, 100.0, 100.0, 0.0)
PRIMARIES = [(100.0, 0.0, 0.0, 0.0), (0.0, 100.0, 0.0, 0.0), (0.0, 0.0, 100.0, 0.0)]
# Grey-balance steps the ISO chart lacks: the five further colours of the proof charts.
NEW_GREYS = [(10.0, 7.0, 7.0, 0.0), (25.0, 19.0, 19.0, 0.0), (75.0, 64.0, 64.0, 0.0),
             (90.0, 82.0, 82.0, 0.0), (35.0, 27.0, 27.0, 0.0)]
# Black-only steps the ISO chart has, repeated as control patches.
K_STEPS = [2.0, 3.0, 5.0, 7.0, 10.0, 15.0, 20.0, 25.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0]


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
            record = dict(zip(fields, word.split()))
            rows.append((int(record["SAMPLE_ID"]),
                         tuple(float(record[k]) for k in ("CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"))))
    rows.sort()
    return [cmyk for _, cmyk in rows]


def write_cgats(path, title, values, id_field="SampleID", geometry=None):
    lines = ["CGATS.17", 'ORIGINATOR "Velquor"', 'DESCRIPTOR "%s"' % title]
    if geometry:
        lines.append(geometry)
    lines += ["NUMBER_OF_FIELDS 6", "BEGIN_DATA_FORMAT",
              "%s SAMPLE_NAME CMYK_C CMYK_M CMYK_Y CMYK_K" % id_field, "END_DATA_FORMAT",
              "NUMBER_OF_SETS %d" % len(values), "BEGIN_DATA"]
    for i, cmyk in enumerate(values):
        lines.append("%d\tA%d\t%s" % (i + 1, i + 1, "\t".join("%g" % v for v in cmyk)))
    lines.append("END_DATA")
    path.write_text("\n".join(lines) + "\n", encoding="ascii")


def tc2011(iso):
    # The ISO chart and a 33-step neutral ramp of CMY at grey balance.
    ramp = []
    for i in range(33):
        c = round(100.0 * (i + 1) / 33.0, 1)
        ramp.append((c, round(c * 0.8, 1), round(c * 0.8, 1), 0.0))
    return iso + ramp


def p2p25xa():
    # Twelve ramps of 25 steps: the primaries, black, the overprints and black over each primary.
    mixes = [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1), (1, 1, 0, 0), (1, 0, 1, 0),
             (0, 1, 1, 0), (1, 1, 1, 0), (1, 0, 0, 1), (0, 1, 0, 1), (0, 0, 1, 1), (1, 1, 1, 1)]
    out = []
    for mix in mixes:
        for step in range(1, 26):
            v = 4.0 * step
            out.append(tuple(v * m for m in mix))
    return out


def proof(iso, count, fillers, extra, iso_whites, cmy_solid, primaries):
    """The ISO sets fill every place that is neither a filler nor a further patch, in ID order;
    sets are moved so that the named places hold paper white and the CMY solid."""
    places = [i for i in range(count) if i not in set(fillers) | set(extra)]
    assert len(places) == len(iso)
    sets = list(iso)
    seen, duplicates = set(), []
    for i, v in enumerate(sets):
        if v in seen and v not in (WHITE, CMY_SOLID):
            duplicates.append(i)
        seen.add(v)
    slot = {p: n for n, p in enumerate(places)}

    def move(value, place):
        target = slot[place]
        if sets[target] == value:
            return
        source = next((i for i, v in enumerate(sets) if v == value and places[i] not in moved), None)
        if source is None:
            # No free copy left: a duplicated set gives up its place.
            sets[target], sets[duplicates.pop()] = value, sets[target]
        else:
            sets[target], sets[source] = sets[source], sets[target]
        moved.add(place)

    moved = set()
    move(CMY_SOLID, cmy_solid)
    for place in iso_whites:
        if place in slot:
            move(WHITE, place)
    table = [None] * count
    for n, place in enumerate(places):
        table[place] = sets[n]
    for place in fillers:
        table[place] = WHITE
    rest = list(NEW_GREYS) + [(0.0, 0.0, 0.0, k) for k in K_STEPS]
    for place in extra:
        if place in primaries:
            table[place] = PRIMARIES[primaries.index(place)]
        elif place in iso_whites:
            table[place] = WHITE
        else:
            table[place] = rest.pop(0)
    return table


def main():
    source, out = sys.argv[1], Path(sys.argv[2])
    iso = read_sets(source)
    if len(iso) != 1617:
        sys.exit("%s: %d sets, not the 1617 of the ISO 12642-2 chart" % (source, len(iso)))
    out.mkdir(parents=True, exist_ok=True)
    files = {
        "IDEAlliance tc2011_R_Sheetra.txt": ("TC2011", tc2011(iso), "SampleID", None),
        "IT874R.txt": ("IT8.7/4", iso, "SAMPLE_ID", None),
        "P2P25X_2009.txt": ("P2P25Xa", p2p25xa(), "SampleID",
                            "Sheetra_INFO NumberOfRows=25 NumberOfColumns=12 PatchSizeX=7.5 PatchSizeY=9 BarSizeX=90 "
                            "BarSizeY=6 DistBarToFirstLine=17.5 MarkersDistance=120 MarkerPatchDistance=18.5 "
                            "DistancePaperEdgeToBar=34.8 ChartSizeX=132.6"),
        "JapanColorProofRailvo.txt": ("Japan Color proof, scanning table",
                                      proof(iso, 1674, RAILVO_FILLERS, RAILVO_EXTRA, [215, 323, 431, 621], 831,
                                            [863, 755, 647]), "SampleID", None),
        "JapanColorProofSheetra.txt": ("Japan Color proof, chart reader",
                                       proof(iso, 1680, SHEETRA_FILLERS, SHEETRA_EXTRA, [1504, 1539, 1574, 1609],
                                             666, [1663, 1665, 1667]), "SampleID", None),
    }
    qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/q5g2style/printerqa">']
    for name, (title, values, id_field, geometry) in files.items():
        write_cgats(out / name, title, values, id_field, geometry)
        qrc.append('  <file alias="%s">%s</file>' % (name, name))
    qrc += ["</qresource>", "</RCC>"]
    (out / "ReferenceTables.qrc").write_text("\n".join(qrc) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()
