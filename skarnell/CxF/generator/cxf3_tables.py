"""The tables the CxF3 classes are generated from: the schema's vocabulary (enumerations and
integer ranges by type number) and one entry per class with its members in schema order."""

# Enumerations and ranges, in the order the one initialiser builds them.
VOCABULARY = [
    ("enum", 41, ["Annular", "Uniplanar"]),
    ("enum", 83, ["IT8.7/1", "IT8.7/2", "IT8.7/3", "IT8.7/4", "ECI2002", "Other"]),
    ("enum", 85, ["Film", "Leather", "Metal", "Paint", "Paper", "Plastic", "Textile", "Tile", "Vinyl", "Wood", "Other"]),
    ("enum", 87, ["Coated", "Uncoated", "Matte", "Polished", "Glossy", "Satin", "Other"]),
    ("range", 38, "360", "400"),
    ("range", 100, "-32768", "32767"),
    ("enum", 22, ["E308_Table5", "E308_Table6", "E308_1nm", "unknown"]),
    ("enum", 201, ["2_Degree", "10_Degree", "Custom_CMF"]),
    ("range", 203, "-32768", "32767"),
    ("range", 204, "-32768", "32767"),
    ("enum", 34, ["Spectrum_Reflectance", "Spectrum_Transmittance", "Spectrum_TotalTransmittance", "Spectrum_Emissive",
                  "Colorimetric_Reflectance", "Colorimetric_Transmittance", "Colorimetric_Emissive", "Spectrum_Custom"]),
    ("enum", 24, ["normalized", "fL", "cd/ft2", "cd/m2"]),
    ("range", 240, "-32768", "32767"),
    ("range", 241, "-32768", "32767"),
    ("enum", 242, ["A", "B", "C", "D50", "D55", "D60", "D65", "D75", "E", "F2", "F3", "F7", "F9", "F10", "F11", "F12",
                   "9300", "TL84", "TL83", "UL30", "UL35", "UL50", "Custom"]),
    ("enum", 30, ["DeviceClass_Spot", "DeviceClass_Scanning", "DeviceClass_Other"]),
    ("enum", 252, ["M0_Incandescent", "M1_Daylight", "M2_UVExcluded", "M3_Polarized", "Flash", "LED", "Ambient",
                   "Custom"]),
    ("enum", 26, ["A", "E", "I", "M", "T", "SpectralX", "Spectral", "HiFi", "Hex", "Txp", "Ex", "DIN", "DIN-NB", "PD",
                  "APD"]),
    ("enum", 25, ["Visual", "Cyan", "Magenta", "Yellow", "Black", "Red", "Green", "Blue", "A", "B"]),
    ("range", 325, "-32768", "32767"),
    ("range", 326, "-32768", "32767"),
    ("range", 327, "-32768", "32767"),
    ("range", 328, "-32768", "32767"),
    ("range", 334, "-32768", "32767"),
    ("range", 335, "-32768", "32767"),
    ("range", 336, "-32768", "32767"),
    ("range", 337, "-32768", "32767"),
    ("range", 370, "-32768", "32767"),
    ("range", 371, "-32768", "32767"),
    ("range", 372, "-32768", "32767"),
    ("range", 373, "-32768", "32767"),
    ("enum", 43, ["Filter_None", "Filter_UVExcluded", "Filter_UVD65", "Filter_Partial", "Filter_Custom"]),
    ("enum", 42, ["EmissiveMode_Diffuser", "EmissiveMode_Reflected", "EmissiveMode_Other"]),
    ("enum", 23, ["Specular_Included", "Specular_Excluded", "Diffuse"]),
    ("enum", 178, ["Profile_Input", "Profile_Output", "Profile_Both"]),
    ("range", 174, "-2147483648", "2147483647"),
]


# Member kinds. vtype: wstring, double, uint16, int16, int32, bool, datetime, binary.
def Attr(name, vtype="wstring", required=False, enum=None, rng=None):
    return dict(kind="attr", name=name, vtype=vtype, required=required, enum=enum, rng=rng)


def Text(name, vtype="wstring", enum=None):
    """The element's own text (simple content); always required."""
    return dict(kind="text", name=name, vtype=vtype, required=True, enum=enum, rng=None)


def ValueList(name):
    """The element's own text as a list of doubles (the value-list spectra)."""
    return dict(kind="valuelist", name=name, required=True)


def ChildValue(name, vtype="wstring", required=False, enum=None, rng=None, minimum=None, maximum=None,
               min_length=0, max_length=0):
    """A child element with a simple value; minimum and maximum are inclusive bounds of a double;
    max_length (in characters) is checked only with a min_length."""
    return dict(kind="childvalue", name=name, vtype=vtype, required=required, enum=enum, rng=rng, minimum=minimum,
                maximum=maximum, min_length=min_length, max_length=max_length)


def ChildValueList(name, positive=False):
    """A child element whose text is a list of doubles; optional, written only when not empty."""
    return dict(kind="childvaluelist", name=name, required=False, positive=positive)


def Child(name, cls, required=False):
    return dict(kind="child", name=name, cls=cls, required=required)


def ChildList(name, cls, min_occurs=0, first_item=None, empty_item=None):
    return dict(kind="childlist", name=name, cls=cls, required=min_occurs > 0, min_occurs=min_occurs,
                first_item=first_item, empty_item=empty_item)


def Group(name, cls, required=True, item=""):
    """A choice group held by value, read while its is_member holds."""
    return dict(kind="group", name=name, cls=cls, required=required, item=item)


def GroupList(name, cls, min_occurs=1, first_item=None, empty_item=None, occurs_checked=True):
    """first_item None: only an empty list after the entries is reported. occurs_checked False: writing
    does not ask for the entries (a group element that may stand empty)."""
    return dict(kind="grouplist", name=name, cls=cls, required=min_occurs > 0, min_occurs=min_occurs,
                first_item=first_item, empty_item=empty_item, occurs_checked=occurs_checked)


def Alt(name, kind, cls=None, enum=None, min_length=0, vtype="wstring", rng=None, collapse=False):
    """kind: text, value (a number held in the choice itself, of vtype), class (the choice classes of
    an element), or single and run (the entries of a colour group: one object, or a run of
    consecutive elements of one name). collapse: a text alternative read with whitespace collapsed."""
    return dict(name=name, kind=kind, cls=cls or (name if kind in ("single", "run") else None), enum=enum,
                min_length=min_length, vtype=vtype, rng=rng, collapse=collapse)


def Class(name, element=None, content="elements", members=(), base=None, alternatives=(), choice_item=None,
          entry=None, entry_item=None, is_type=False, empty_ok=False, clear_any=False, extra_header=(),
          reading_ctors=True):
    """empty_ok: an element without content is complete although a member is required (the colour
    groups). clear_any: an entry's clear_ frees whatever kind it holds. extra_header: declarations of
    members written by hand (the document accessors). reading_ctors: a derived element class has the
    constructors that read a file, a block or a string (the image and the profile read only through
    unmarshal)."""
    return dict(name=name, element=element, content=content, members=list(members), base=base,
                alternatives=list(alternatives), choice_item=choice_item, entry=entry, entry_item=entry_item,
                is_type=is_type, empty_ok=empty_ok, clear_any=clear_any, extra_header=list(extra_header),
                reading_ctors=reading_ctors)


def value_list_spectrum(name):
    return Class(name, element=name, content="valuelist", members=[
        Attr("Name"), Attr("MeasureDate", "datetime"), Attr("StartWL", "uint16", rng=38),
        Attr("ColorSpecification", required=True), ValueList(name)])


def private_block(name, start_wl):
    members = [Attr("Name"), Attr("KeyID", required=True), Attr("MeasureDate", "datetime")]
    if start_wl:
        members.append(Attr("StartWL", "uint16", rng=38))
    members += [Attr("ColorSpecification", required=True), Text(name, "binary")]
    return Class(name, element=name, content="simple", members=members)


def enum_text(name, enum):
    return Class(name, element=name, content="simple", members=[Text(name, enum=enum)])


# Dependencies come first: a class held by value must be complete before its holder.
CLASSES = [
    Class("Tag", element="Tag", content="empty",
          members=[Attr("Name", required=True), Attr("Value", required=True)]),
    Class("TagCollection", element="TagCollection",
          members=[Attr("Name", required=True), ChildList("Tag", "Tag")]),
    Class("FileInformation", element="FileInformation", members=[
        ChildValue("Creator"), ChildValue("CreationDate", "datetime"), ChildValue("Description"),
        ChildValue("Comment"), ChildList("Tag", "Tag")]),
    Class("CreationDate", element="CreationDate", content="simple", members=[Text("CreationDate", "datetime")]),
    Class("Substrate", element="Substrate", content="simple", members=[Text("Substrate")]),
    Class("Process", element="Process", content="simple", members=[Text("Process")]),
    Class("SpectralPoint", element="SpectralPoint", content="simple",
          members=[Attr("WL", "double", required=True), Text("SpectralPoint", "double")]),
    Class("WavelengthRange", element="WavelengthRange", content="empty", members=[
        Attr("StartWL", "uint16", required=True, rng=38), Attr("Increment", "int16", required=True, rng=100)]),
    value_list_spectrum("ReflectanceSpectrum"),
    value_list_spectrum("TransmittanceSpectrum"),
    value_list_spectrum("EmissiveSpectrum"),
    Class("CustomSpectrum", element="CustomSpectrum", members=[
        Attr("Name"), Attr("MeasureDate", "datetime"), Attr("ColorSpecification", required=True),
        ChildList("SpectralPoint", "SpectralPoint", min_occurs=1)]),
    private_block("PrivateSpectrum", True),
    private_block("PrivateColorValues", False),
    Class("Illuminant", element="Illuminant", content="simple", members=[
        Attr("Name"), Attr("X", "double"), Attr("Y", "double"), Attr("Z", "double"), Text("Illuminant", enum=242)]),
    Class("CustomIlluminant", element="CustomIlluminant", members=[
        Attr("Name"), Attr("WLStart", "int16", rng=240), Attr("List_Increment", "int16", rng=241),
        ChildValueList("SPDList", positive=True), ChildList("SpectralPoint", "SpectralPoint")]),
    Class("Observer", element="Observer", content="simple", members=[
        Attr("Name"), Attr("Angle", "int16", rng=203), Attr("Age", "int16", rng=204), Text("Observer", enum=201)]),
    Class("anon_Illuminant", content="choice", choice_item="{anonymous compositor}", alternatives=[
        Alt("Illuminant", "class", cls="Illuminant"), Alt("CustomIlluminant", "class", cls="CustomIlluminant")]),
    Class("TristimulusSpec", element="TristimulusSpec", members=[
        Group("anon_Illuminant", "anon_Illuminant", item=""), Child("Observer", "Observer", required=True),
        ChildValue("Method", required=True, enum=22)]),
    enum_text("Method", 22),
    Class("BRDFAngle", element="BRDFAngle", members=[
        Attr("Notation", required=True), ChildValue("IlluminationAngle", "double", required=True),
        ChildValue("Aspecular", "double", required=True), ChildValue("Azimuth", "double")]),
    enum_text("SingleAngleConfiguration", 41),
    Class("SingleAngleType", element="SingleAngle", is_type=True, members=[
        ChildValue("SingleAngleConfiguration", required=True, enum=41),
        ChildValue("IlluminationAngle", "double", required=True),
        ChildValue("MeasurementAngle", "double", required=True)]),
    Class("inner_MultiAngleType", content="group", entry="BRDFAngle", entry_item="cc:MultiAngleType",
          members=[ChildList("BRDFAngle", "BRDFAngle", min_occurs=1)]),
    Class("MultiAngleType", element="MultiAngle", is_type=True, members=[
        GroupList("inner_MultiAngleType", "inner_MultiAngleType", first_item="cc:MultiAngleType",
                  empty_item="cc:MultiAngleType")]),
    Class("GeometryChoiceType", element="GeometryChoice", content="choice", is_type=True,
          choice_item="GeometryChoiceType", alternatives=[
              Alt("EmissiveMode", "text", enum=42), Alt("SphereGeometry", "text", enum=23),
              Alt("SingleAngle", "class", cls="SingleAngleType"), Alt("UnknownGeometry", "text", min_length=1),
              Alt("MultiAngle", "class", cls="MultiAngleType")]),
    Class("GeometryChoice", element="GeometryChoice", base="GeometryChoiceType"),
    Class("DeviceFilterType", element="DeviceFilter", content="simple", is_type=True, members=[
        Attr("FilterDescription"), Attr("FilterPosition", "double"), Text("DeviceFilterType", enum=43)]),
    Class("DeviceFilter", element="DeviceFilter", base="DeviceFilterType"),
    Class("DeviceIllumination", element="DeviceIllumination", content="simple",
          members=[Attr("CustomType"), Text("DeviceIllumination", enum=252)]),
    enum_text("DeviceClass", 30),
    Class("SerialNumber", element="SerialNumber", content="empty"),
    Class("Device", element="Device", members=[
        ChildValue("Manufacturer"), ChildValue("Model"), ChildValue("SerialNumber"),
        ChildValue("DeviceClass", enum=30), Child("DeviceFilter", "DeviceFilterType"),
        Child("DeviceIllumination", "DeviceIllumination"), ChildValue("DevicePolarization", "bool")]),
    enum_text("MeasurementType", 34),
    enum_text("LuminanceUnitsType", 24),
    Class("MeasurementSpec", element="MeasurementSpec", members=[
        ChildValue("MeasurementType", required=True, enum=34), Child("GeometryChoice", "GeometryChoice", required=True),
        Child("WavelengthRange", "WavelengthRange"), ChildValue("LuminanceUnitsType", enum=24),
        ChildValue("CalibrationStandard"), ChildValue("Aperture"), ChildValue("Backing"),
        ChildValue("BandpassCorrected", "bool"), Child("Device", "Device")]),
]


def rgb(name, base_range, alpha=False, profile_first=False, profile_last=False):
    attrs = [Attr("ProfileSpecification")] if profile_first else []
    attrs += [Attr("Name"), Attr("ColorSpecification", required=True)]
    if profile_last:
        attrs.append(Attr("ProfileSpecification"))
    members = attrs + [ChildValue("MaxRange", "int16", rng=base_range)] + [
        ChildValue(c, "int16", required=True, rng=base_range + 1 + i) for i, c in enumerate("RGB")]
    if alpha:
        members.append(ChildValue("Alpha", "double", minimum=0, maximum=1))
    return Class(name, element=name, members=members)


def three_values(name, children):
    """A colour value of three doubles: (child, minimum, maximum) each, all required."""
    return Class(name, element=name, members=[Attr("Name"), Attr("ColorSpecification", required=True)] + [
        ChildValue(c, "double", required=True, minimum=lo, maximum=hi) for c, lo, hi in children])


INKS = ["Cyan", "Magenta", "Yellow", "Black"]


def inks(names):
    return [ChildValue(n, "double", required=True, minimum=0, maximum=100) for n in names]


INK_ATTRS = [Attr("ProfileSpecification"), Attr("Name"), Attr("ColorSpecification", required=True)]


def formula(name, element):
    return Class(name, element=element, content="simple", is_type=True,
                 members=[Attr("LRatio", "double", required=True), Text(name, "double")])


DELTA_ATTRS = [Attr("Name"), Attr("ColorSpecification", required=True), Attr("StandardRef", required=True)]

CLASSES += [
    # Spot colours, custom data and colorants: the parts the values below are made of.
    Class("SpotColorType", element="SpotColor", is_type=True, members=[
        ChildValue("Name", required=True, min_length=1),
        ChildValue("Percentage", "double", required=True, minimum=0, maximum=100)]),
    Class("SpotColor", element="SpotColor", base="SpotColorType"),
    Class("CustomDataType", element="Value", content="simple", is_type=True,
          members=[Attr("Label", required=True), Text("CustomDataType", "double")]),
    Class("Density", element="Density", content="nillable", is_type=True),
    Class("Colorant", element="Colorant", members=[
        Attr("Name", required=True), Attr("ID"), Attr("isBase", "bool"), ChildValue("PartNumber"),
        Child("Density", "Density"), ChildValue("Value", "double", required=True)]),
    # Colour values.
    rgb("ColorSRGB", 334),
    rgb("ColorAdobeRGB", 370, alpha=True, profile_first=True),
    three_values("ColorCIELab", [("L", 0, None), ("A", None, None), ("B", None, None)]),
    three_values("ColorCIELCh", [("L", 0, None), ("C", 0, None), ("H", 0, 360)]),
    Class("CustomColorSpace", element="CustomColorSpace", members=[
        Attr("Name", required=True), Attr("ColorSpecification", required=True),
        ChildList("Value", "CustomDataType", min_occurs=1)]),
    three_values("ColorCIEXYZ", [("X", 0, None), ("Y", 0, None), ("Z", 0, None)]),
    three_values("ColorEmissiveCIEXYZ", [("X", 0, None), ("Y", 0, None), ("Z", 0, None)]),
    three_values("ColorCIExyY", [("x", 0, 1), ("y", 0, 1), ("Y", 0, None)]),
    three_values("ColorEmissiveCIExyY", [("x", 0, 1), ("y", 0, 1), ("Y", 0, None)]),
    three_values("ColorCIELuv", [("L", 0, None), ("U", None, None), ("V", None, None)]),
    Class("ColorDensity", element="ColorDensity", members=[
        Attr("Name"), Attr("ColorSpecification", required=True), ChildValue("Density", "double", required=True),
        ChildValue("Status", required=True, enum=26), ChildValue("Filter", required=True, enum=25),
        ChildValue("BaseOffset", "double")]),
    Class("inner_ColorValues", content="entries", alternatives=[
        Alt("ReflectanceSpectrum", "single"), Alt("TransmittanceSpectrum", "single"),
        Alt("EmissiveSpectrum", "single"), Alt("CustomSpectrum", "single"), Alt("ColorSRGB", "single"),
        Alt("ColorAdobeRGB", "single"), Alt("ColorCIELab", "single"), Alt("ColorCIELCh", "single"),
        Alt("ColorCIEXYZ", "single"), Alt("ColorEmissiveCIEXYZ", "single"), Alt("ColorCIExyY", "single"),
        Alt("ColorEmissiveCIExyY", "single"), Alt("ColorCIELuv", "single"), Alt("ColorDensity", "single"),
        Alt("PrivateSpectrum", "run"), Alt("PrivateColorValues", "run"), Alt("CustomColorSpace", "run")]),
    Class("ColorValues", element="ColorValues", empty_ok=True, members=[
        GroupList("inner_ColorValues", "inner_ColorValues", empty_item="cc:ColorValues", occurs_checked=False)]),
    # Colour differences.
    formula("DEcmcType", "dEcmc"),
    formula("DE94Type", "dE94"),
    formula("DE2000Type", "dE2000"),
    Class("CustomDeltaType", element="DeltaValue", content="simple", is_type=True,
          members=[Attr("Label", required=True), Text("CustomDeltaType", "double")]),
    Class("DeltaCIELab", element="DeltaCIELab", members=DELTA_ATTRS + [
        ChildValue(n, "double") for n in ("dL", "dA", "dB", "dC", "dH", "dE")] + [
        Child("dEcmc", "DEcmcType"), Child("dE94", "DE94Type"), Child("dE2000", "DE2000Type")]),
    Class("DeltaCustom", element="DeltaCustom", members=DELTA_ATTRS + [ChildList("DeltaValue", "CustomDeltaType")]),
    Class("inner_ColorDifferenceValues", content="entries", alternatives=[
        Alt("DeltaCIELab", "single"), Alt("DeltaCustom", "single")]),
    Class("ColorDifferenceValues", element="ColorDifferenceValues", empty_ok=True, members=[
        GroupList("inner_ColorDifferenceValues", "inner_ColorDifferenceValues",
                  empty_item="cc:ColorDifferenceValues", occurs_checked=False)]),
    # Device colours and recipes.
    Class("ColorHTML", element="ColorHTML", content="empty", members=[
        Attr("Name"), Attr("HTML", required=True), Attr("ColorSpecification", required=True)]),
    Class("ColorNotation", element="ColorNotation", content="empty", members=[
        Attr("Notation", required=True), Attr("Name", required=True), Attr("ColorSpecification", required=True)]),
    rgb("ColorRGB", 325, profile_last=True),
    three_values("ColorHSL", [("Hue", 0, 360), ("Saturation", 0, None), ("Lightness", 0, None)]),
    Class("ColorCustom", element="ColorCustom", members=[
        Attr("ProfileSpecification"), Attr("Name", required=True), Attr("ColorSpecification", required=True),
        ChildList("SpotColor", "SpotColorType", min_occurs=1)]),
    Class("ColorCMYK", element="ColorCMYK", members=INK_ATTRS + inks(INKS)),
    Class("ColorCMYKPlusN", element="ColorCMYKPlusN", members=INK_ATTRS + inks(INKS) + [
        ChildList("SpotColor", "SpotColorType")]),
    Class("ColorChromavelSextavia", element="ColorChromavelSextavia",
          members=INK_ATTRS + inks(INKS + ["Orange", "Green"])),
    Class("ColorRecipe", element="ColorRecipe", members=[
        Attr("Units", required=True), Attr("Name", required=True), Attr("Comments"), Attr("ColorSpecification"),
        ChildValue("CreationDate", "datetime", required=True), ChildList("Tag", "Tag"), ChildValue("Substrate"),
        ChildValue("Process"), ChildList("Colorant", "Colorant", min_occurs=1)]),
    Class("inner_DeviceColorValues", content="entries", clear_any=True, alternatives=[
        Alt(n, "run") for n in ("ColorHTML", "ColorNotation", "ColorRGB", "ColorHSL", "ColorCMYK", "ColorCMYKPlusN",
                                "ColorCustom", "ColorChromavelSextavia", "ColorRecipe", "PrivateColorValues")]),
    Class("DeviceColorValues", element="DeviceColorValues", empty_ok=True, members=[
        GroupList("inner_DeviceColorValues", "inner_DeviceColorValues", empty_item="cc:DeviceColorValues",
                  occurs_checked=False)]),
]


def measured(name, attribute, required):
    """A number with one attribute naming its unit or method (dimensions, quantity, gloss, opacity)."""
    return Class(name, element=name, content="simple",
                 members=[Attr(attribute, required=required), Text(name, "double")])


def kind_word(name, enum):
    """A word of a fixed list with the free text OtherType beside it."""
    return Class(name, element=name, content="simple", members=[Attr("OtherType"), Text(name, enum=enum)])


PHYSICAL_SINGLES = ["TargetType", "FinishType", "SubstrateType", "Quantity", "Height", "Width", "Length", "Thickness"]
PHYSICAL_LISTS = [("Gloss", "Gloss"), ("Opacity", "Opacity"), ("CustomAttributeString", "CustomAttributeString"),
                  ("CustomAttributeValue", "CustomAttributeValue"), ("Image", "ImageType")]

# The document accessors of the root, written by hand in CxfDocument.cpp.
DOCUMENT_ACCESSORS = [
    "// Whole documents: a narrow path is used unchanged, a wide one is converted to UTF-8.",
    "lmx::elmx_error loadFile(const std::string& path);",
    "lmx::elmx_error loadString(const std::wstring& text);",
    "lmx::elmx_error writeFile(const std::wstring& path) const;",
    "std::wstring writeString() const;",
    "// Counts; the first two make what they count present.",
    "uint64_t get_SizeOfObject();",
    "uint64_t get_SizeOfColorValues(uint64_t i);",
    "uint64_t get_SizeOfColorSpecification() const;",
    "uint64_t get_SizeOfProfile() const;",
    "// Look-ups by Id: exact comparison, the first match in document order.",
    "int64_t indexOfObject(const std::wstring& id) const;",
    "Object get_ObjectByID(const std::wstring& id) const;",
    "ColorSpecification get_ColorSpecificationByID(const std::wstring& id) const;",
    "ProfileType get_ProfileByID(const std::wstring& id) const;",
    "std::wstring get_ColorSpaceSpecification(const std::wstring& id, uint64_t j) const;",
    "// Colour values of object i.",
    "ColorValues get_ColorValues(uint64_t i) const;",
    "std::vector<double> colorValuesToVector(uint64_t i, uint64_t j, inner_ColorValues::elmx_chosen* kind) const;",
    "std::vector<double> colorValuesToVector(uint64_t i, uint64_t j) const;",
    "static std::string get_ColorSpaceName(int kind);",
    "int64_t indexOfColorSpace(uint64_t i, inner_ColorValues::elmx_chosen kind) const;",
    "std::vector<uint64_t> indexsOfColorSpace(uint64_t i, inner_ColorValues::elmx_chosen kind) const;",
    "ReflectanceSpectrum get_ReflectanceSpectrum(uint64_t i) const;",
    "TransmittanceSpectrum get_TransmittanceSpectrum(uint64_t i) const;",
] + [line for cls in ["EmissiveSpectrum", "CustomSpectrum", "ColorSRGB", "ColorAdobeRGB", "ColorCIELab", "ColorCIELCh",
                      "ColorCIEXYZ", "ColorEmissiveCIEXYZ", "ColorCIExyY", "ColorEmissiveCIExyY", "ColorCIELuv",
                      "ColorDensity"]
     for line in ("%s get_%s(uint64_t i) const;" % (cls, cls), "%s get_%s(const std::wstring& id) const;" % (cls, cls))] + [
    "// Device colours of object i.",
    "DeviceColorValues get_DeviceColorValues(uint64_t i) const;",
    "std::vector<inner_DeviceColorValues> get_DeviceColorValuesForType(",
    "    uint64_t i, inner_DeviceColorValues::elmx_chosen kind) const;",
    "int64_t indexOfColorSpace(uint64_t i, inner_DeviceColorValues::elmx_chosen kind) const;",
    "std::vector<uint64_t> indexsOfColorSpace(uint64_t i, inner_DeviceColorValues::elmx_chosen kind) const;",
    "std::vector<ColorHTML> get_DeviceColorHTML(uint64_t i) const;",
    "std::vector<ColorNotation> get_DeviceColorNotation(uint64_t i) const;",
    "std::vector<ColorRGB> get_DeviceColorRgb(uint64_t i) const;",
    "std::vector<ColorHSL> get_DeviceColorHSL(uint64_t i) const;",
    "std::vector<ColorCMYK> get_DeviceColorCMYK(uint64_t i) const;",
    "std::vector<ColorCMYKPlusN> get_DeviceColorCMYKPlusN(uint64_t i) const;",
    "std::vector<ColorChromavelSextavia> get_DeviceColorColorChromavelSextavia(uint64_t i) const;",
    "std::vector<ColorRecipe> get_DeviceColorColorColorRecipe(uint64_t i) const;",
    "std::vector<PrivateColorValues> get_DeviceColorPrivateColorValues(uint64_t i) const;",
    "",
    "private:",
    "// Object i, or null when there is none (the const queries).",
    "const Object* objectAt(uint64_t i) const;",
    "",
    "public:",
]

CLASSES += [
    # Physical attributes and their parts.
    kind_word("TargetType", 83),
    kind_word("SubstrateType", 85),
    kind_word("FinishType", 87),
    measured("Height", "Units", True),
    measured("Width", "Units", True),
    measured("Length", "Units", True),
    measured("Thickness", "Units", True),
    measured("Quantity", "Units", False),
    measured("Gloss", "Method", False),
    measured("Opacity", "Method", False),
    Class("CustomAttributeValue", element="CustomAttributeValue", content="simple", members=[
        Attr("Label", required=True), Attr("Method"), Text("CustomAttributeValue", "double")]),
    Class("CustomAttributeString", element="CustomAttributeString", content="simple", members=[
        Attr("Label", required=True), Attr("Method"), Text("CustomAttributeString")]),
    Class("ImageType", element="Image", content="simple", is_type=True, members=[
        Attr("Label"), Attr("ImageFileName", required=True), Text("ImageType", "binary")]),
    Class("Image", element="Image", base="ImageType", reading_ctors=False),
    Class("PhysicalAttributes", element="PhysicalAttributes",
          members=[Child(n, n) for n in PHYSICAL_SINGLES] + [ChildList(n, cls) for n, cls in PHYSICAL_LISTS]),
    # Objects and colour specifications.
    Class("Object", element="Object", members=[
        Attr("ObjectType", required=True), Attr("Name", required=True), Attr("Id", required=True), Attr("GUID"),
        ChildValue("CreationDate", "datetime", required=True), ChildValue("Comment"),
        Child("ColorValues", "ColorValues"), Child("ColorDifferenceValues", "ColorDifferenceValues"),
        Child("DeviceColorValues", "DeviceColorValues"), ChildList("TagCollection", "TagCollection"),
        Child("PhysicalAttributes", "PhysicalAttributes")]),
    Class("ColorSpecification", element="ColorSpecification", members=[
        Attr("Id", required=True), Child("TristimulusSpec", "TristimulusSpec"),
        Child("MeasurementSpec", "MeasurementSpec", required=True), Child("PhysicalAttributes", "PhysicalAttributes")]),
    # Profiles.
    Class("ProfileFile", element="ProfileFile", content="simple", members=[
        Attr("ProfileName"), Text("ProfileFile", "binary")]),
    Class("ProfileChoice", element="ProfileChoice", content="choice", is_type=True, choice_item="ProfileChoice",
          alternatives=[Alt("ProfileFile", "class", cls="ProfileFile"), Alt("ProfileURI", "text", collapse=True)]),
    Class("ValueChoice", element="ValueChoice", content="choice", is_type=True, choice_item="ValueChoice",
          alternatives=[Alt("DoubleValue", "value", vtype="double"), Alt("IntegerValue", "value", vtype="int32", rng=174),
                        Alt("StringValue", "text")]),
    Class("Parameters", element="Parameters", members=[
        ChildValue("Name", required=True, min_length=1, max_length=1),
        Child("ValueChoice", "ValueChoice", required=True)]),
    Class("ProfileType", element="Profile", is_type=True, members=[
        Attr("Id", required=True), Attr("Direction", required=True, enum=178),
        Child("ProfileChoice", "ProfileChoice", required=True), ChildList("Parameters", "Parameters"),
        ChildValue("Created", "datetime")]),
    Class("Profile", element="Profile", base="ProfileType", reading_ctors=False),
    # Collections, resources and the document root.
    Class("ObjectCollection", element="ObjectCollection", members=[
        ChildList("Object", "Object", min_occurs=1, first_item="cc:Object", empty_item="cc:ObjectCollection")]),
    Class("ColorSpecificationCollection", element="ColorSpecificationCollection", members=[
        ChildList("ColorSpecification", "ColorSpecification", min_occurs=1, first_item="cc:ColorSpecification",
                  empty_item="cc:ColorSpecificationCollection")]),
    Class("ProfileCollection", element="ProfileCollection", members=[ChildList("Profile", "ProfileType")]),
    Class("Resources", element="Resources", members=[
        Child("ObjectCollection", "ObjectCollection"),
        Child("ColorSpecificationCollection", "ColorSpecificationCollection"),
        Child("ProfileCollection", "ProfileCollection")]),
    Class("CxF", element="CxF", extra_header=DOCUMENT_ACCESSORS, members=[
        Child("FileInformation", "FileInformation"), Child("Resources", "Resources"),
        Child("CustomResources", "CustomResources")]),
]
