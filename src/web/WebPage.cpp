/*
 * Holds the board's page as three string literals, which live as long as the program, so the views
 * returned stay valid. The browser loads the markup, then the style and the script it links by the
 * paths WebServer answers; the script asks /rows.json for the data and fills the empty table. The
 * three are tied by names: the script looks up the ids in the markup, and the style draws by the
 * classes the script sets.
 */
#include "WebPage.h"

namespace web {

// Style and script are linked, not written inline, because the Content-Security-Policy that
// WebServer sends allows them only as files from the page's own origin.
std::string_view pageHtml()
{
    // The text starts right after the parenthesis, so the doctype is the first thing sent. The
    // script comes last in the body: it looks up as-of, failure, titles and rows as soon as it
    // runs, and they must exist by then.
    return R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Active Jobs</title>
<link rel="stylesheet" href="/page.css">
</head>
<body>
<header>
  <h1>Active Jobs</h1>
  <span id="as-of">waiting for the first read</span>
</header>
<p id="failure" role="alert" hidden></p>
<table id="jobs">
  <thead><tr id="titles"></tr></thead>
  <tbody id="rows"></tbody>
</table>
<script src="/page.js"></script>
</body>
</html>
)html";
}

// Columns are styled by place: the script gives the cell at index 5 the class c5, which is Section
// here, and c6 and c7 are the lamps. A change in the order of the columns must be made here too,
// in the wide rules and in the narrow grid.
std::string_view pageCss()
{
    // #failure sets no display, as that would overrule its hidden attribute and keep the box in
    // sight. In the narrow grid the due date spans the last three of five tracks, 4.4 + 1.3 + 1.3
    // = 7em, which the second line shares between G. No and the two lamps.
    return R"css(body {
  margin: 0;
  font-family: Tahoma, "DejaVu Sans", sans-serif;
  background: #ffffff;
  color: #000000;
}
header {
  display: flex;
  align-items: baseline;
  justify-content: space-between;
  padding: 0.3em 0.6em;
  background: #f0f0f0;
  border-bottom: 1px solid #a0a0a0;
}
h1 { font-size: 1.3em; margin: 0; }
#as-of { font-size: 0.95em; }
#failure {
  margin: 0;
  padding: 0.4em 0.6em;
  background: #fff3cd;
  border-bottom: 2px solid #d00000;
  color: #800000;
  font-weight: bold;
  white-space: pre-line;
}
table { border-collapse: collapse; width: 100%; font-weight: bold; }
th, td { padding: 0.15em 0.4em; border: 1px solid #c0c0c0; text-align: left; white-space: nowrap; }
th { background: #f0f0f0; }
td.c5 { white-space: normal; }
tr.overdue td { text-decoration: line-through; }
td.c6, td.c7, th.c6, th.c7 { text-align: center; }
.lamp {
  display: inline-block;
  width: 0.9em;
  height: 0.9em;
  border-radius: 50%;
  vertical-align: middle;
}
.lamp.lit { background: #00b000; }
.lamp.unlit { background: #d00000; }

/* A narrow screen: Task, Name and Due Date keep the first line of each job;
   Location, Section, G. No and the lamps fold under them. */
@media (max-width: 700px) {
  body { font-size: 15px; }
  thead { display: none; }
  table, tbody { display: block; }
  tr {
    display: grid;
    grid-template-columns: 7.6em minmax(0, 1fr) 4.4em 1.3em 1.3em;
    grid-template-areas: "task name due due due" "loc section grave tc incy";
    border-bottom: 1px solid #c0c0c0;
  }
  td { border: none; padding: 0.1em 0.25em; }
  td.c0, td.c1, td.c5 { white-space: normal; overflow-wrap: break-word; }
  td.c0 { grid-area: task; }
  td.c1 { grid-area: name; }
  td.c2 { grid-area: due; text-align: right; }
  td.c3 { grid-area: loc; font-size: 0.85em; }
  td.c4 { grid-area: grave; font-size: 0.85em; text-align: right; }
  td.c5 { grid-area: section; font-size: 0.85em; }
  td.c6 { grid-area: tc; }
  td.c7 { grid-area: incy; }
}
)css";
}

// Rows are matched by place, not by job: row i is rewritten to whatever job now stands there, and
// surplus rows go from the end. Text goes in through textContent, so markup in a job shows as
// characters. setCell draws a lamp for a boolean and text otherwise; it also looks for a child
// element because a lamp's cell has empty text and would pass for an empty string already shown.
std::string_view pageScript()
{
    // The next fetch is set five seconds after the last one ended, well or badly, so two do not
    // overlap. An answer such as 401 is reported with its status; the catch knows that message by
    // its opening words, so both places must keep them the same. For a readAt in the form
    // YYYY-MM-DDThh:mm:ss, substring(11, 19) is the hh:mm:ss.
    return R"js("use strict";
// Fetches the rows every five seconds and brings the table up to date in
// place: a cell is written only when what it shows changed, so nothing
// flickers. The rows stay when a read fails; the failure shows above them.
(function () {
  const period = 5000;
  const titles = document.getElementById("titles");
  const body = document.getElementById("rows");
  const asOf = document.getElementById("as-of");
  const failure = document.getElementById("failure");

  function showFailure(text) {
    if (text) {
      if (failure.textContent !== text) failure.textContent = text;
      failure.hidden = false;
    } else {
      failure.hidden = true;
    }
  }

  function setTitles(columns) {
    while (titles.children.length > columns.length) titles.lastChild.remove();
    columns.forEach(function (title, i) {
      let th = titles.children[i];
      if (!th) {
        th = document.createElement("th");
        th.className = "c" + i;
        titles.appendChild(th);
      }
      if (th.textContent !== title) th.textContent = title;
    });
  }

  function setCell(td, value) {
    if (typeof value === "boolean") {
      let lamp = td.firstElementChild;
      if (!lamp || !lamp.classList.contains("lamp")) {
        td.textContent = "";
        lamp = document.createElement("span");
        td.appendChild(lamp);
      }
      const name = "lamp " + (value ? "lit" : "unlit");
      if (lamp.className !== name) {
        lamp.className = name;
        lamp.title = value ? "yes" : "no";
      }
    } else if (td.firstElementChild || td.textContent !== value) {
      td.textContent = value;
    }
  }

  function setRow(tr, row) {
    const name = row.overdue ? "overdue" : "";
    if (tr.className !== name) tr.className = name;
    if (tr.dataset.band !== String(row.band)) tr.dataset.band = String(row.band);
    if (tr.style.color !== row.colour) tr.style.color = row.colour;
    while (tr.children.length > row.cells.length) tr.lastChild.remove();
    row.cells.forEach(function (value, i) {
      let td = tr.children[i];
      if (!td) {
        td = document.createElement("td");
        td.className = "c" + i;
        tr.appendChild(td);
      }
      setCell(td, value);
    });
  }

  function show(data) {
    setTitles(data.columns);
    while (body.children.length > data.rows.length) body.lastChild.remove();
    data.rows.forEach(function (row, i) {
      let tr = body.children[i];
      if (!tr) {
        tr = document.createElement("tr");
        body.appendChild(tr);
      }
      setRow(tr, row);
    });
    asOf.textContent = data.readAt ? "as of " + data.readAt.substring(11, 19) : "no good read yet";
    showFailure(data.failure);
  }

  function refresh() {
    fetch("/rows.json", { cache: "no-store", credentials: "same-origin" })
      .then(function (answer) {
        if (!answer.ok) throw new Error("The board's server answered " + answer.status + ".");
        return answer.json();
      })
      .then(show)
      .catch(function (e) {
        showFailure(e instanceof Error && e.message.startsWith("The board's server")
          ? e.message : "The board's server does not answer.");
      })
      .finally(function () { setTimeout(refresh, period); });
  }

  refresh();
})();
)js";
}

} // namespace web
