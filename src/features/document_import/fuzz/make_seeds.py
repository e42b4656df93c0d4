#!/usr/bin/env python3
"""Writes a few small .pptx packages into the folder given, as seeds for the package fuzzer."""
import io
import sys
import zipfile

NS = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
      'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"


def rels(*items):
    body = "".join(f'<Relationship Id="{i}" Type="{REL}{t}" Target="{g}"{x}/>' for i, t, g, x in items)
    return f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{body}</Relationships>'


def shape(name, ph, text, rpr):
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="2" name="{name}"/><p:cNvSpPr/><p:nvPr>{ph}</p:nvPr></p:nvSpPr><p:spPr>'
            '<a:prstGeom prst="cloud"><a:avLst/></a:prstGeom></p:spPr>'
            f'<p:txBody><a:bodyPr/><a:lstStyle><a:lvl1pPr><a:defRPr sz="2000"/></a:lvl1pPr></a:lstStyle>'
            f'<a:p><a:pPr lvl="0"/><a:r><a:rPr {rpr}><a:solidFill><a:schemeClr val="accent1"><a:lumMod val="75000"/>'
            f'</a:schemeClr></a:solidFill><a:latin typeface="+mn-lt"/></a:rPr><a:t>{text}</a:t></a:r></a:p></p:txBody></p:sp>')


FREEFORM = ('<p:sp><p:nvSpPr><p:cNvPr id="3" name="f"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:custGeom>'
            '<a:avLst><a:gd name="adj" fmla="val 25000"/></a:avLst><a:gdLst><a:gd name="g" fmla="*/ w adj 100000"/>'
            '<a:gd name="a" fmla="at2 w h"/></a:gdLst><a:pathLst><a:path w="100" h="100"><a:moveTo><a:pt x="0" y="g"/>'
            '</a:moveTo><a:arcTo wR="50" hR="25" stAng="a" swAng="cd2"/><a:quadBezTo><a:pt x="1" y="2"/><a:pt x="3" y="4"/>'
            '</a:quadBezTo><a:cubicBezTo><a:pt x="1" y="2"/><a:pt x="3" y="4"/><a:pt x="5" y="6"/></a:cubicBezTo>'
            '<a:close/></a:path></a:pathLst></a:custGeom></p:spPr></p:sp>')


def parts():
    theme = ('<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements>'
             '<a:clrScheme name="s"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>'
             '<a:accent1><a:srgbClr val="4472C4"><a:tint val="50000"/></a:srgbClr></a:accent1></a:clrScheme>'
             '<a:fontScheme name="f"><a:majorFont><a:latin typeface="H"/></a:majorFont>'
             '<a:minorFont><a:latin typeface="B"/></a:minorFont></a:fontScheme>'
             '<a:fmtScheme><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
             '</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>')
    return {
        "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": rels(("rId1", "officeDocument", "ppt/presentation.xml", "")),
        "ppt/presentation.xml": (f'<p:presentation {NS}><p:sldIdLst><p:sldId id="256" r:id="rId2"/></p:sldIdLst>'
                                 '<p:sldSz cx="9144000" cy="5143500"/><p:defaultTextStyle><a:lvl1pPr><a:defRPr sz="1800"/>'
                                 '</a:lvl1pPr></p:defaultTextStyle></p:presentation>'),
        "ppt/_rels/presentation.xml.rels": rels(("rId2", "slide", "slides/slide1.xml", ""),
                                                ("rId3", "hyperlink", "http://x", ' TargetMode="External"')),
        "ppt/slides/slide1.xml": (f'<p:sld {NS}><p:cSld><p:spTree>' + shape("t", '<p:ph type="ctrTitle"/>', "Hi", 'b="1" u="sng"')
                                  + shape("b", '<p:ph idx="1"/>', "Body", 'sz="2400"') + FREEFORM +
                                  '</p:spTree></p:cSld><p:clrMapOvr><a:overrideClrMapping tx1="lt1"/></p:clrMapOvr></p:sld>'),
        "ppt/slides/_rels/slide1.xml.rels": rels(("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml", "")),
        "ppt/slideLayouts/slideLayout1.xml": (f'<p:sldLayout {NS}><p:cSld><p:spTree>' + shape("lt", '<p:ph type="title"/>', "", "")
                                              + '</p:spTree></p:cSld></p:sldLayout>'),
        "ppt/slideLayouts/_rels/slideLayout1.xml.rels": rels(("rId1", "slideMaster", "../slideMasters/slideMaster1.xml", "")),
        "ppt/slideMasters/slideMaster1.xml": (f'<p:sldMaster {NS}><p:cSld><p:spTree>' + shape("mt", '<p:ph type="title"/>', "", "")
                                              + shape("mb", '<p:ph type="body"/>', "", "") + '</p:spTree></p:cSld>'
                                              '<p:clrMap bg1="lt1" tx1="dk1"/><p:txStyles><p:titleStyle><a:lvl1pPr>'
                                              '<a:defRPr sz="4400"/></a:lvl1pPr></p:titleStyle><p:bodyStyle/><p:otherStyle/>'
                                              '</p:txStyles></p:sldMaster>'),
        "ppt/slideMasters/_rels/slideMaster1.xml.rels": rels(("rId1", "theme", "../theme/theme1.xml", "")),
        "ppt/theme/theme1.xml": theme,
    }


def write(path, entries, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, text in entries.items():
            z.writestr(name, text)
    with open(path, "wb") as f:
        f.write(buffer.getvalue())


def main():
    out = sys.argv[1]
    p = parts()
    write(f"{out}/seed-deck.pptx", p)
    write(f"{out}/seed-stored.pptx", p, zipfile.ZIP_STORED)
    write(f"{out}/seed-backslashes.pptx", {k.replace("/", "\\"): v for k, v in p.items()})
    write(f"{out}/seed-minimal.pptx", {"ppt/presentation.xml": p["ppt/presentation.xml"]})


if __name__ == "__main__":
    main()
