#!/usr/bin/env python3
"""Turns the operator's manual (Markdown) into one self-contained HTML page.

Only the Markdown the manual uses: headings, paragraphs, bullet and numbered
lists, tables, indented code blocks, `code`, **bold** and images on a line
of their own (![text](file.png), embedded in the page). Each heading is an
anchor named by anchor(), which the program's help window jumps to. Standard
library only, so the build needs nothing beyond Python.

Usage: manual_to_html.py MANUAL.md OUTPUT.html
"""
import base64
import html
import os
import re
import sys

STYLE = """
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; max-width: 52em;
       margin: 2em auto; padding: 0 1em; line-height: 1.5; color: #222; }
h1 { color: #12395e; border-bottom: 2px solid #12395e; padding-bottom: .2em; }
h2 { color: #12395e; margin-top: 1.8em; }
code, pre { font-family: "DejaVu Sans Mono", monospace; background: #f3f5f7; }
code { padding: 0 .2em; }
pre { padding: .6em 1em; border-left: 3px solid #1f6fc5; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #c8cdd3; padding: .3em .6em; text-align: left; vertical-align: top; }
th { background: #e9eef4; }
"""


def inline(text):
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
        else:
            escaped = html.escape(part, quote=False)
            out.append(re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", escaped))
    return "".join(out)


def anchor(heading):
    """The heading's anchor: lower case, every run of other characters than
    letters and digits made one "-", none at either end."""
    return re.sub(r"[^a-z0-9]+", "-", heading.lower()).strip("-")


def image(alt, path, folder):
    """An image embedded as a data URL, so the page stays one file."""
    with open(os.path.join(folder, path), "rb") as f:
        data = base64.b64encode(f.read()).decode("ascii")
    return '<p><img src="data:image/png;base64,%s" alt="%s"></p>' % (data, html.escape(alt))


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(lines, folder="."):
    out = []
    i = 0
    n = len(lines)
    title = "Manual"
    while i < n:
        line = lines[i].rstrip("\n")
        if not line.strip():
            i += 1
            continue
        m = re.match(r"^(#{1,6})\s+(.*)$", line)
        if m:
            level = len(m.group(1))
            if level == 1:
                title = m.group(2)
            name = anchor(m.group(2))
            out.append('<h%d id="%s"><a name="%s"></a>%s</h%d>'
                       % (level, name, name, inline(m.group(2)), level))
            i += 1
            continue
        if line.startswith("!["):
            # An image, its text perhaps running over several lines.
            j = i
            text = line
            while not re.search(r"\)\s*$", text) and j + 1 < n and lines[j + 1].strip():
                j += 1
                text += " " + lines[j].strip()
            m = re.match(r"^!\[([^\]]*)\]\(([^)]+)\)\s*$", text)
            if m:
                out.append(image(m.group(1), m.group(2), folder))
                i = j + 1
                continue
        if line.startswith("    "):
            block = []
            while i < n and (lines[i].startswith("    ") or not lines[i].strip()):
                block.append(lines[i].rstrip("\n")[4:])
                i += 1
            out.append("<pre>" + html.escape("\n".join(block).rstrip()) + "</pre>")
            continue
        if line.lstrip().startswith("|"):
            rows = []
            while i < n and lines[i].lstrip().startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            out.append("<table>")
            head, body = rows[0], rows[1:]
            if body and all(re.fullmatch(r":?-+:?", c) for c in body[0]):
                body = body[1:]
            out.append("<tr>" + "".join("<th>%s</th>" % inline(c) for c in head) + "</tr>")
            for row in body:
                out.append("<tr>" + "".join("<td>%s</td>" % inline(c) for c in row) + "</tr>")
            out.append("</table>")
            continue
        bullet = re.match(r"^[*-]\s+", line)
        number = re.match(r"^\d+\.\s+", line)
        if bullet or number:
            tag = "ul" if bullet else "ol"
            pattern = r"^[*-]\s+" if bullet else r"^\d+\.\s+"
            items = []
            while i < n and lines[i].strip():
                current = lines[i].rstrip("\n")
                if re.match(pattern, current):
                    items.append(re.sub(pattern, "", current))
                else:
                    items[-1] += " " + current.strip()
                i += 1
            out.append("<%s>" % tag)
            out.extend("<li>%s</li>" % inline(item) for item in items)
            out.append("</%s>" % tag)
            continue
        # A paragraph takes at least its first line, so that no line (an
        # image that could not be read, say) can stop the conversion.
        paragraph = [line.strip()]
        i += 1
        while i < n and lines[i].strip() and not re.match(r"^(#|\||    |!\[)", lines[i]):
            paragraph.append(lines[i].strip())
            i += 1
        out.append("<p>%s</p>" % inline(" ".join(paragraph)))
    return title, out


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: manual_to_html.py MANUAL.md OUTPUT.html\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        title, body = convert(f.readlines(), os.path.dirname(os.path.abspath(argv[1])))
    page = (
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<title>%s</title><style>%s</style></head><body>\n%s\n</body></html>\n"
        % (html.escape(title), STYLE, "\n".join(body))
    )
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
