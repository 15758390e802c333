-- diagrix.lua: a pandoc filter that draws fenced code blocks of the class
-- `diagrix` with the diagrix converter.
--
--   ```{.diagrix caption="Signing in" unit=6mm format=tikz fit=true strict=true}
--   Box
--     Start
--   ```
--
-- LaTeX and PDF output get the picture (or TikZ with format=tikz), inside a
-- figure when the block has a caption; HTML and EPUB output get the SVG
-- inline in a <figure>, drawn in the page's text colour, the caption as
-- <figcaption> and as the SVG's <title>; every other output keeps the code
-- block. Messages go to standard
-- error and name the block by its number among the document's diagrix
-- blocks, since pandoc gives no source positions.
--
-- Inside Quarto (as the extension _extensions/diagrix/, a copy of this
-- file), a captioned block whose identifier starts with `fig-` becomes the
-- Div Quarto's cross-references take for a figure (the chart, then its
-- caption as the last paragraph), so `@fig-...` refers to it, and LaTeX gets
-- TikZ unless the block asks for format=picture. Plain pandoc does the same
-- for a document whose metadata sets `diagrix-quarto: true`.
--
-- With -M diagrix-strict=true
-- (or a block's strict=true) a chart whose description has errors stops
-- pandoc with exit status 1.

-- Charts drawn so far in each format, for the LaTeX preamble.
local drawn = { picture = false, tikz = false }
-- Number of the diagrix block being converted.
local block_number = 0
-- True when figures are made as Quarto's cross-references want them.
local quarto_figures = quarto ~= nil
-- Whether a chart with errors in its description stops pandoc: the
-- document's diagrix-strict metadata, which a block's strict attribute
-- overrides.
local strict_by_default = false

-- The units diagrix and LaTeX both read.
local length_units = { mm = true, cm = true, ["in"] = true, pt = true }

-- Output formats that get inline SVG.
local function is_html_output()
  return FORMAT:match("html") ~= nil or FORMAT:match("^epub") ~= nil
end

-- Output formats that get the LaTeX picture.
local function is_latex_output()
  return FORMAT == "latex" or FORMAT == "beamer"
end

-- Writes one message line to standard error, naming the block.
local function report(text)
  io.stderr:write("diagrix block ", block_number, ": ", text, "\n")
end

-- True when `text` is a positive length with a unit both tools read.
local function is_length(text)
  local number, unit = text:match("^(%d*%.?%d+)(%a+)$")
  return number ~= nil and tonumber(number) > 0 and length_units[unit] == true
end

-- Reads the block's attributes into options; nil and a message when one is
-- not valid.
local function chart_options(block)
  local attributes = block.attributes
  local options = { format = quarto_figures and "tikz" or "picture", unit = nil, fit = false }
  local format = attributes.format
  if format ~= nil then
    if format ~= "picture" and format ~= "tikz" then
      return nil, "unknown format '" .. format .. "' (picture, tikz)"
    end
    options.format = format
  end
  if attributes.unit ~= nil then
    if not is_length(attributes.unit) then
      return nil, "unit '" .. attributes.unit .. "' is not a length in mm, cm, in or pt"
    end
    options.unit = attributes.unit
  end
  local fit = attributes.fit
  options.fit = fit ~= nil and fit ~= "false" and fit ~= "no" and fit ~= "0"
  return options
end

-- Reads a whole file; nil when it cannot be read.
local function read_file(name)
  local file = io.open(name, "rb")
  if file == nil then
    return nil
  end
  local text = file:read("a")
  file:close()
  return text
end

-- Runs diagrix on `description` with `arguments`: returns its exit status,
-- its standard output and its message lines. The shell script is fixed
-- text; the arguments reach diagrix as positional parameters, never as
-- shell code, so no attribute can change the command.
local function run_diagrix(description, arguments)
  local log = os.tmpname()
  local argv = { "-c", 'log=$1; shift; exec diagrix "$@" 2>"$log"', "sh", log }
  for _, argument in ipairs(arguments) do
    argv[#argv + 1] = argument
  end
  local ok, result = pcall(pandoc.pipe, "sh", argv, description)
  local status, output = 0, result
  if not ok then
    if type(result) ~= "table" or result.error_code == nil then
      os.remove(log)
      error(result)
    end
    status, output = result.error_code, result.output
  end
  local messages = {}
  for line in (read_file(log) or ""):gmatch("[^\n]+") do
    messages[#messages + 1] = line
  end
  os.remove(log)
  return status, output, messages
end

-- Extensions a caption never gets, whatever the document allows: raw
-- HTML or TeX would pass the attribute's text to the output unescaped.
local caption_refused_extensions = { raw_html = true, raw_tex = true, raw_attribute = true }

-- The Markdown reader a caption is read with: the document's own
-- extensions less the raw ones, added to Markdown with every extension off,
-- so a caption never gets a feature its document was read without.
local function caption_reader()
  local format = { "markdown_strict-raw_html-shortcut_reference_links-spaced_reference_links" }
  for _, extension in ipairs(PANDOC_READER_OPTIONS.extensions) do
    if not caption_refused_extensions[extension] then
      format[#format + 1] = "+" .. extension
    end
  end
  return table.concat(format)
end

-- The caption as plain text: its words and spaces, every character escaped
-- by the writer.
local function plain_caption(caption)
  local inlines = {}
  for space, word in caption:gmatch("(%s*)(%S+)") do
    if space ~= "" and #inlines > 0 then
      inlines[#inlines + 1] = pandoc.Space()
    end
    inlines[#inlines + 1] = pandoc.Str(word)
  end
  return { pandoc.Plain(inlines) }
end

-- True for a link target a caption may keep: a relative or fragment
-- reference, or one of the schemes that only navigate.
local function is_safe_link(target)
  local scheme = target:match("^%s*([%a][%w+.-]*):")
  if scheme == nil then
    return true
  end
  scheme = scheme:lower()
  return scheme == "http" or scheme == "https" or scheme == "mailto"
end

-- True for an image a caption may keep: a relative file, nothing fetched
-- from elsewhere.
local function is_safe_image(source)
  return source:match("^%s*[%a][%w+.-]*:") == nil and source:match("^%s*[/\\][/\\]") == nil
end

-- Replaces a caption's links that would run code and its images that would
-- be fetched from elsewhere by their text.
local function defuse_caption(blocks)
  return pandoc.walk_block(pandoc.Div(blocks), {
    Link = function(link)
      if not is_safe_link(link.target) then
        return link.content
      end
    end,
    Image = function(image)
      if not is_safe_image(image.src) then
        return image.caption
      end
    end,
  }).content
end

-- The caption attribute read as the document was read, without raw HTML or
-- TeX, so it comes out escaped for the output format; as plain text when
-- the document's extensions do not make a Markdown reader.
local function caption_blocks(caption)
  local ok, document = pcall(pandoc.read, caption, caption_reader(), PANDOC_READER_OPTIONS)
  if not ok then
    return plain_caption(caption)
  end
  return defuse_caption(document.blocks)
end

-- True for the words that switch an option on; false for those that
-- switch it off; nil for any other.
local function switch_value(text)
  if text == "true" or text == "yes" or text == "1" then
    return true
  elseif text == "false" or text == "no" or text == "0" then
    return false
  end
  return nil
end

-- Reads diagrix-strict from the document's metadata (-M diagrix-strict=true
-- or a YAML block).
local function read_strict_setting(meta)
  local value = meta["diagrix-strict"]
  if type(value) == "boolean" then
    strict_by_default = value
  elseif value ~= nil then
    strict_by_default = switch_value(pandoc.utils.stringify(value)) == true
  end
  return nil
end

-- Whether errors in this block's description stop pandoc.
local function is_strict(block)
  local value = block.attributes.strict
  if value == nil then
    return strict_by_default
  end
  return switch_value(value) == true
end

-- Stops pandoc with exit status 1 after a chart whose description has
-- errors, its messages already reported.
local function stop_for_errors()
  report("the description has errors and diagrix-strict is set: pandoc stops")
  os.exit(1)
end

-- Converts the block: the output on success (exit status 0 or 2), nil when
-- diagrix failed. Every message is reported.
-- An SVG for HTML takes the page's text colour and the caption, as plain
-- words, as its title.
local function convert(block, options, format)
  local arguments = {}
  if format ~= "picture" then
    arguments[#arguments + 1] = "-T"
    arguments[#arguments + 1] = format
  end
  if format == "svg" then
    arguments[#arguments + 1] = "--svg-color=current"
    local caption = block.attributes.caption
    if caption ~= nil then
      arguments[#arguments + 1] = "--title=" .. pandoc.utils.stringify(caption_blocks(caption))
    end
  end
  if options.unit ~= nil then
    arguments[#arguments + 1] = "--unit=" .. options.unit
  end
  if options.fit then
    arguments[#arguments + 1] = "--fit"
  end
  local description = block.text
  if description:sub(-1) ~= "\n" then
    description = description .. "\n"
  end
  local status, output, messages = run_diagrix(description, arguments)
  for _, line in ipairs(messages) do
    report(line)
  end
  if status == 2 and is_strict(block) then
    stop_for_errors()
  end
  if status == 0 or status == 2 then
    return output
  end
  if #messages == 0 then
    report("diagrix failed with exit status " .. status)
  end
  report("the code block is kept")
  return nil
end

-- The caption in the output format, without a surrounding paragraph.
local function caption_text(caption, writer)
  local blocks = caption_blocks(caption)
  if #blocks == 1 and blocks[1].t == "Para" then
    blocks = { pandoc.Plain(blocks[1].content) }
  end
  local text = pandoc.write(pandoc.Pandoc(blocks), writer, { wrap_text = "wrap-none" })
  return (text:gsub("%s+$", ""))
end

-- Escapes text for XML character data and attribute values.
local function xml_escape(text)
  return (text:gsub("[&<>\"']", {
    ["&"] = "&amp;",
    ["<"] = "&lt;",
    [">"] = "&gt;",
    ['"'] = "&quot;",
    ["'"] = "&#39;",
  }))
end

-- True for an identifier that can stand in \label as it is.
local function is_label(identifier)
  return identifier:match("^[%w_:%.%-]+$") ~= nil
end

-- The LaTeX for a converted chart.
local function latex_block(block, options, picture)
  local unit = options.unit or "8mm"
  local caption = block.attributes.caption
  local lines = {}
  if caption ~= nil then
    lines[#lines + 1] = "\\begin{figure}[htbp]"
    lines[#lines + 1] = "\\centering"
  else
    lines[#lines + 1] = "\\begin{center}"
  end
  lines[#lines + 1] = "\\setlength{\\unitlength}{" .. unit .. "}%"
  lines[#lines + 1] = (picture:gsub("\n$", ""))
  if caption ~= nil then
    local label = ""
    if block.identifier ~= "" and is_label(block.identifier) then
      label = "\\label{" .. block.identifier .. "}"
    end
    lines[#lines + 1] = "\\caption{" .. caption_text(caption, "latex") .. "}" .. label
    lines[#lines + 1] = "\\end{figure}"
  else
    lines[#lines + 1] = "\\end{center}"
  end
  return pandoc.RawBlock("latex", table.concat(lines, "\n"))
end

-- The SVG as an element of an HTML page: no XML declaration or doctype,
-- and a block centred in the figure, so that no line's descent stands
-- between it and the caption.
local function inline_svg(svg)
  svg = svg:gsub("^%s*<%?xml.-%?>%s*", ""):gsub("^%s*<!DOCTYPE.->%s*", "")
  return (svg:gsub("<svg ", '<svg style="display: block; margin: 0 auto" ', 1))
end

-- The HTML for a converted chart.
local function html_block(block, svg)
  local caption = block.attributes.caption
  local id = ""
  if block.identifier ~= "" then
    id = ' id="' .. xml_escape(block.identifier) .. '"'
  end
  local html = '<figure class="diagrix"' .. id .. ' style="text-align: center">\n' .. inline_svg(svg)
  if caption ~= nil then
    html = html:gsub("\n?$", "\n")
      .. '<figcaption style="margin-top: 0.4em">'
      .. caption_text(caption, "html")
      .. "</figcaption>"
  end
  return pandoc.RawBlock("html", html:gsub("\n?$", "\n") .. "</figure>")
end

-- The chart as a figure of Quarto: a Div with the block's identifier
-- holding the chart and the caption as its last paragraph.
local function quarto_figure(block, options, output, html)
  local chart
  if html then
    chart = pandoc.RawBlock("html", inline_svg(output))
  else
    local unit = options.unit or "8mm"
    chart = pandoc.RawBlock("latex", "\\setlength{\\unitlength}{" .. unit .. "}%\n" .. output:gsub("\n$", ""))
  end
  local caption = caption_blocks(block.attributes.caption)
  local inlines = {}
  if #caption >= 1 and caption[1].content ~= nil then
    inlines = caption[1].content
  end
  return pandoc.Div({ chart, pandoc.Para(inlines) }, pandoc.Attr(block.identifier, {}, {}))
end

-- Draws one diagrix block, or leaves it as it is.
local function draw(block)
  if not block.classes:includes("diagrix") then
    return nil
  end
  block_number = block_number + 1
  local latex, html = is_latex_output(), is_html_output()
  if not latex and not html then
    return nil
  end
  local options, problem = chart_options(block)
  if options == nil then
    report(problem)
    report("the code block is kept")
    return nil
  end
  local format = html and "svg" or options.format
  local output = convert(block, options, format)
  if output == nil then
    return nil
  end
  if not html then
    drawn[options.format] = true
  end
  if quarto_figures and block.attributes.caption ~= nil and block.identifier:match("^fig%-") then
    return quarto_figure(block, options, output, html)
  end
  if html then
    return html_block(block, output)
  end
  return latex_block(block, options, output)
end

-- Adds the packages the drawn charts need to the LaTeX preamble.
local function add_packages(meta)
  local packages = {}
  if drawn.picture then
    packages[#packages + 1] = "\\usepackage{pict2e}"
  end
  if drawn.tikz then
    packages[#packages + 1] = "\\usepackage{tikz}"
  end
  if #packages == 0 then
    return nil
  end
  local includes = meta["header-includes"]
  if includes == nil then
    includes = pandoc.MetaList({})
  elseif includes.t ~= "MetaList" then
    includes = pandoc.MetaList({ includes })
  end
  includes[#includes + 1] = pandoc.MetaBlocks({ pandoc.RawBlock("latex", table.concat(packages, "\n")) })
  meta["header-includes"] = includes
  return meta
end

-- Reads whether the document asks for Quarto's figures.
local function read_mode(meta)
  local asked = meta["diagrix-quarto"]
  if asked == true or (asked ~= nil and pandoc.utils.stringify(asked) == "true") then
    quarto_figures = true
  end
  return nil
end

return {
  { Meta = read_mode },
  { Meta = read_strict_setting },
  { CodeBlock = draw },
  { Meta = add_packages },
}
