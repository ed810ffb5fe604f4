-- Wireshark and tshark dissector for the converter modules' AT commands on UDP, as Tovik sends and
-- reads them.
--
-- A PC sends  "<" module address ">,<" PC address ">," command CR LF  to 255.255.255.255:5000; the
-- all-zero module address is the search request. A module answers  "<" its address ">," answer;
-- the address is whatever stands between the brackets, and the answer is found by its keyword, as
-- the program reads it. Texts are CP936 bytes (the device name may be Chinese).
--
-- Load it with  tshark -X lua_script:tovik.lua  or copy it into Wireshark's plugin folder.
-- Fields: tovik.*; an answer is paired with the last command to the same module address (or with
-- the search request before it), and each command shows the time since that module's last answer.

local tovik = Proto("tovik", "Tovik module protocol")

local PORT = 5000
local ADDRESS = 17    -- a MAC address text
local VALUE_LIMIT = 19 -- bytes the program keeps of a text value
local SEARCH_ADDRESS = "00:00:00:00:00:00"

local KIND_SEARCH, KIND_COMMAND, KIND_ANSWER, KIND_OTHER_SEARCH, KIND_OTHER_COMMAND = 0, 1, 2, 3, 4
local kinds = {
  [KIND_SEARCH] = "search request",
  [KIND_COMMAND] = "command",
  [KIND_ANSWER] = "module's answer",
  [KIND_OTHER_SEARCH] = "another PC's search request",
  [KIND_OTHER_COMMAND] = "another PC's command",
}
local models = { [0] = "TCP_Server", "TCP_Client", "UDP", "UDP_Server" }
local dhcp_modes = { [0] = "off", "on" }
local stop_bits = { [0] = "0.5", "1", "1.5", "2" }
local parities = { [0] = "None", "Odd", "Even" }

local pf = {
  kind = ProtoField.uint8("tovik.kind", "Kind", base.DEC, kinds),
  module = ProtoField.string("tovik.module", "Module address"),
  pc = ProtoField.string("tovik.pc", "PC address"),
  command = ProtoField.string("tovik.command", "Command"),
  op = ProtoField.string("tovik.op", "Operation"),
  keyword = ProtoField.string("tovik.keyword", "Keyword"),
  query = ProtoField.bool("tovik.query", "Query"),
  value = ProtoField.string("tovik.value", "Value"),
  answer = ProtoField.string("tovik.answer", "Answer"),
  status = ProtoField.string("tovik.status", "Answer status"),
  model = ProtoField.string("tovik.model", "Work mode"),
  dhcp = ProtoField.string("tovik.dhcp", "DCHP mode"),
  baud = ProtoField.string("tovik.uart.baud", "Baud rate"),
  data_bits = ProtoField.string("tovik.uart.data_bits", "Data bits"),
  stop_bits = ProtoField.string("tovik.uart.stop_bits", "Stop bits"),
  parity = ProtoField.string("tovik.uart.parity", "Parity"),
  request_in = ProtoField.framenum("tovik.request_in", "Request in", base.NONE, frametype.REQUEST),
  response_in = ProtoField.framenum("tovik.response_in", "Response in", base.NONE,
    frametype.RESPONSE),
  time = ProtoField.relative_time("tovik.time", "Time since request"),
  since_answer = ProtoField.relative_time("tovik.since_answer", "Time since the module's last answer"),
}
tovik.fields = pf

-- How the value of each parameter's keyword reads, one line per keyword in the program's read
-- order (a unit test holds these lines to the program's parameter catalogue): digits, the names of
-- a one-digit value; cp936, a text a person wrote (the module keeps it in CP936); whole, a value
-- the program keeps whole (others it cuts to VALUE_LIMIT bytes); uart, the serial settings.
-- A keyword not listed reads as plain text.
local keywords = {
  MODEL = { digits = models, field = pf.model },
  GATEWAY = {},
  MASK = {},
  IP = {},
  DIP = {},
  PORT = {},
  DPORT = {},
  DCHP = { digits = dhcp_modes, field = pf.dhcp },
  NAME = { cp936 = true },
  UART = { uart = true, whole = true },
  MAC = {},
  VER = { whole = true },
}

local ex = {
  no_bracket = ProtoExpert.new("tovik.no_bracket", "No closing bracket",
    expert.group.MALFORMED, expert.severity.ERROR),
  address_length = ProtoExpert.new("tovik.address_length", "Module address of unusual length",
    expert.group.MALFORMED, expert.severity.WARN),
  no_crlf = ProtoExpert.new("tovik.no_crlf", "Not ended by CR LF",
    expert.group.MALFORMED, expert.severity.WARN),
  not_cp936 = ProtoExpert.new("tovik.not_cp936", "Bytes that are not CP936",
    expert.group.MALFORMED, expert.severity.WARN),
  unknown = ProtoExpert.new("tovik.unknown", "Not a command or answer of the modules",
    expert.group.MALFORMED, expert.severity.WARN),
  bad_value = ProtoExpert.new("tovik.bad_value", "Value outside its list",
    expert.group.PROTOCOL, expert.severity.WARN),
  long_value = ProtoExpert.new("tovik.long_value", "Value longer than the program keeps",
    expert.group.PROTOCOL, expert.severity.NOTE),
  error_answer = ProtoExpert.new("tovik.error_answer", "The module answered ERROR",
    expert.group.RESPONSE_CODE, expert.severity.WARN),
  bad_answer = ProtoExpert.new("tovik.bad_answer", "Not the answer the command waits for",
    expert.group.SEQUENCE, expert.severity.WARN),
  no_request = ProtoExpert.new("tovik.no_request", "Answer to no command seen",
    expert.group.SEQUENCE, expert.severity.NOTE),
  repeated = ProtoExpert.new("tovik.repeated", "Repeated answer",
    expert.group.SEQUENCE, expert.severity.NOTE),
  no_command = ProtoExpert.new("tovik.no_command", "No command after the addresses",
    expert.group.MALFORMED, expert.severity.ERROR),
  cut_short = ProtoExpert.new("tovik.cut_short", "Frame cut short by the capture",
    expert.group.MALFORMED, expert.severity.WARN),
  internal = ProtoExpert.new("tovik.internal", "Dissector fault",
    expert.group.UNDECODED, expert.severity.ERROR),
}
tovik.experts = { ex.no_bracket, ex.address_length, ex.no_crlf, ex.not_cp936, ex.unknown,
  ex.bad_value, ex.long_value, ex.error_answer, ex.bad_answer, ex.no_request, ex.repeated,
  ex.no_command, ex.cut_short, ex.internal }

tovik.prefs.our_pc = Pref.string("Our PC's address", "",
  "MAC address text of the PC whose commands these are; empty: the first PC address in the capture")

-- Pairing, worked out once on the first pass and looked up afterwards.
local state

local function reset_state()
  state = {
    frames = {},      -- frame number -> what pairing found for it
    pending = {},     -- module address -> { frame, time, marker, answered }
    answered_at = {}, -- module address -> time of its last answer
    search = nil,     -- { frame, time, answered = { [module] = true } }
    our_pc = nil,
  }
end
reset_state()

function tovik.init()
  reset_state()
end

-- Text helpers --------------------------------------------------------------------------------

-- Control bytes escaped (and, for bytes that are no text of their own, every byte above 126).
local function printable(s, raw)
  local pattern = raw and "[%c\127-\255]" or "[%c\127]"
  return (s:gsub(pattern, function(c) return string.format("\\x%02X", c:byte()) end))
end

local function has_crlf_end(s)
  return #s >= 2 and s:sub(-2) == "\r\n"
end

-- A text up to its first CR (or its end).
local function line_of(s)
  local cr = s:find("\r", 1, true)
  return cr and s:sub(1, cr - 1) or s
end

-- glibc's GBK, which the program decodes module texts with: 126 lead bytes (0x81..0xFE) times 191
-- trail bytes (0x40..0xFE), four hexadecimal digits each, "0000" for a pair it refuses. Filled at
-- the end of this file.
local CP936_TABLE
local REPLACEMENT = "\239\191\189"

local function utf8_of(code)
  if code < 0x80 then return string.char(code) end
  if code < 0x800 then
    return string.char(0xC0 + math.floor(code / 64), 0x80 + code % 64)
  end
  return string.char(0xE0 + math.floor(code / 4096), 0x80 + math.floor(code / 64) % 64,
    0x80 + code % 64)
end

local function cp936_pair(lead, trail)
  if lead < 0x81 or lead > 0xFE or not trail or trail < 0x40 or trail > 0xFE then return nil end
  local at = ((lead - 0x81) * 191 + (trail - 0x40)) * 4 + 1
  local code = tonumber(CP936_TABLE:sub(at, at + 3), 16)
  if not code or code == 0 then return nil end
  return utf8_of(code)
end

-- The UTF-8 text of CP936 bytes, and whether all of them were CP936. A byte that does not start a
-- CP936 character becomes U+FFFD and the next byte is read anew, as the program shows it.
local function cp936(bytes)
  local out, ok, i = {}, true, 1
  while i <= #bytes do
    local b = bytes:byte(i)
    if b < 0x80 then
      out[#out + 1] = string.char(b)
      i = i + 1
    elseif b == 0x80 then
      out[#out + 1] = "\226\130\172" -- the euro sign
      i = i + 1
    else
      local decoded = cp936_pair(b, bytes:byte(i + 1))
      if decoded then
        out[#out + 1] = decoded
        i = i + 2
      else
        out[#out + 1] = REPLACEMENT
        ok = false
        i = i + 1
      end
    end
  end
  return table.concat(out), ok
end

local function nstime_of(seconds)
  if seconds < 0 then seconds = 0 end
  local whole = math.floor(seconds)
  local nanos = math.floor((seconds - whole) * 1e9 + 0.5)
  if nanos >= 1000000000 then whole, nanos = whole + 1, nanos - 1000000000 end
  return NSTime.new(whole, nanos)
end

-- The bytes `offset`, `length` of tvb that were captured, as a range; nil when none were (a frame
-- that lacks them, or a capture cut short before them), so that a field never asks for bytes the
-- frame does not hold.
local function range_of(tvb, offset, length)
  local captured = tvb:len()
  if length <= 0 or offset < 0 or offset >= captured then return nil end
  return tvb(offset, math.min(length, captured - offset))
end

-- Adds `field` with `value`, on its bytes where they were captured.
local function add_at(tree, field, tvb, offset, length, value)
  local range = range_of(tvb, offset, length)
  if range then return tree:add(field, range, value) end
  return tree:add(field, value)
end

-- The envelope ----------------------------------------------------------------------------------

-- One bracketed field from byte `from` (0-based, on the "<"): its text, where its text starts, and
-- where the byte after ">," is (nil when there is no ">").
local function field_at(s, from)
  local close = s:find(">", from + 2, true)
  if not close then
    return s:sub(from + 2), from + 1, nil
  end
  return s:sub(from + 2, close - 1), from + 1, close + 1
end

-- Adds an address field to `tree`, with what is odd about it.
local function add_address(tree, field, tvb, start, text, closed, what)
  local item = add_at(tree, field, tvb, start, #text, text)
  if not closed then
    item:add_proto_expert_info(ex.no_bracket, "No \">\" after the " .. what)
  end
  return item
end

-- Values ----------------------------------------------------------------------------------------

-- Decodes the value of `keyword` (bytes `offset`, `length` of tvb) into `tree`; returns its text.
local function add_value(tree, tvb, offset, length, keyword, from_answer)
  local form = keywords[keyword] or {}
  local raw = length > 0 and tvb:raw(offset, length) or ""
  local text, ok = raw, true
  if form.cp936 then text, ok = cp936(raw) end
  local item = add_at(tree, pf.value, tvb, offset, length, text)
  if not ok then
    item:add_proto_expert_info(ex.not_cp936, "The device name holds bytes that are not CP936")
  end
  if from_answer and not form.whole and #raw > VALUE_LIMIT then
    item:add_proto_expert_info(ex.long_value,
      string.format("%d bytes: the program keeps the first %d", #raw, VALUE_LIMIT))
  end
  local names = form.digits
  if names then
    local digit = raw:byte(1)
    local name = digit and names[digit - 48]
    local sub = item:add(form.field, name or printable(raw:sub(1, 1), true))
    if not name then sub:add_proto_expert_info(ex.bad_value) end
    return name and (raw:sub(1, 1) .. " (" .. name .. ")") or printable(text, true)
  end
  if form.uart then
    -- baud "," data-bit digit, separator, stop-bit digit, separator, parity digit
    local comma = raw:find(",", 1, true)
    if not comma then
      item:add_proto_expert_info(ex.bad_value, "No comma after the baud rate")
      return printable(text, true)
    end
    add_at(item, pf.baud, tvb, offset, comma - 1, raw:sub(1, comma - 1))
    local function digit_at(pos, field, names)
      local b = raw:byte(pos)
      if not b then
        item:add_proto_expert_info(ex.bad_value, "The serial parameters end early")
        return
      end
      local n = b - 48
      local shown = names and names[n] or (n >= 0 and n <= 9 and tostring(n)) or nil
      local sub = add_at(item, field, tvb, offset + pos - 1, 1, shown or printable(string.char(b), true))
      if not shown then sub:add_proto_expert_info(ex.bad_value) end
    end
    digit_at(comma + 1, pf.data_bits)
    digit_at(comma + 3, pf.stop_bits, stop_bits)
    digit_at(comma + 5, pf.parity, parities)
  end
  return printable(text, not form.cp936)
end

-- Commands from a PC --------------------------------------------------------------------------

-- The command at byte `offset` (0-based) of a PC frame; returns the marker an answer must hold
-- ("OK" or "+KEYWORD") and the column text.
local function dissect_command(tvb, tree, s, offset)
  local rest = s:sub(offset + 1)
  if #rest == 0 then
    tree:add(pf.command, ""):add_proto_expert_info(ex.no_command,
      "Nothing follows the PC address: no command")
    return nil, "(no command)"
  end
  local ended = has_crlf_end(rest)
  local text = ended and rest:sub(1, -3) or rest
  local decoded = cp936(text)
  local item = add_at(tree, pf.command, tvb, offset, #rest, printable(decoded))
  if not ended then item:add_proto_expert_info(ex.no_crlf, "The command is not ended by CR LF") end
  if text == "AT" then
    item:add(pf.op, "link test")
    return "OK", "AT"
  elseif text == "AT+DEFAULT" then
    item:add(pf.op, "factory default")
    return "OK", "AT+DEFAULT"
  end
  local keyword, eq = text:match("^AT%+(%u+)()=")
  if not keyword then
    item:add_proto_expert_info(ex.unknown, "Not an AT command of the modules")
    return nil, printable(decoded)
  end
  add_at(item, pf.keyword, tvb, offset + 3, #keyword, keyword)
  local value_at = offset + eq -- the byte after "="
  local value_length = #text - eq
  if text:sub(eq + 1) == "?" then
    item:add(pf.op, "query")
    item:add(pf.query, true)
    return "+" .. keyword, printable(decoded)
  end
  item:add(pf.op, "set")
  item:add(pf.query, false)
  local shown = add_value(item, tvb, value_at, value_length, keyword, false)
  return "OK", "AT+" .. keyword .. "=" .. shown
end

-- Answers from a module -----------------------------------------------------------------------

-- The answer as the program reads it: what follows the envelope ("<" address ">,"), up to the
-- first NUL. The answer to a query is the line that holds "+KEYWORD" and one separator, wherever
-- it stands; lines that echo a command ("AT...") and blank lines before it are skipped. Returns its
-- status (the marker it holds: "+KEYWORD", "OK", "ERROR" or nil) and the column text.
local function dissect_answer(tvb, tree, s, at)
  if #s <= at then
    tree:add(pf.answer, ""):add_proto_expert_info(ex.unknown,
      "No answer after the envelope: the program reads an empty answer")
    return nil, "(empty)"
  end
  local text = s:sub(at + 1)
  local nul = text:find("\0", 1, true)
  if nul then text = text:sub(1, nul - 1) end
  local item = add_at(tree, pf.answer, tvb, at, #text, printable(cp936(line_of(text))))
  if not text:find("\r\n", 1, true) then
    item:add_proto_expert_info(ex.no_crlf, "The answer is not ended by CR LF")
  end
  local acknowledged, refused = false, false
  local pos = 1
  while pos <= #text do
    local stop = text:find("[\r\n]", pos) or (#text + 1)
    local line = text:sub(pos, stop - 1)
    if #line > 0 and line:sub(1, 2) ~= "AT" then
      local from, keyword = line:match("()%+(%u+)")
      if keyword and #line >= from + #keyword + 1 then
        local offset = at + pos - 1 + from - 1 -- where "+" stands in the datagram
        item:add(pf.status, "+" .. keyword)
        add_at(item, pf.keyword, tvb, offset + 1, #keyword, keyword)
        -- The value starts one separator after the keyword and runs to the line's CR.
        local value = line_of(text:sub(pos + from + #keyword + 1, stop - 1))
        local shown = add_value(item, tvb, offset + #keyword + 2, #value, keyword, true)
        return "+" .. keyword, "+" .. keyword .. " " .. shown
      end
      acknowledged = acknowledged or line:find("OK", 1, true) ~= nil
      refused = refused or line:find("ERROR", 1, true) ~= nil
    end
    pos = stop + 1
  end
  if acknowledged then
    item:add(pf.status, "OK")
    return "OK", "OK"
  elseif refused then
    item:add(pf.status, "ERROR")
    item:add_proto_expert_info(ex.error_answer)
    return "ERROR", "ERROR"
  end
  item:add_proto_expert_info(ex.unknown, "The answer holds no keyword, OK or ERROR")
  return nil, printable(cp936(line_of(text)))
end

-- Pairing ---------------------------------------------------------------------------------------

local function pair_command(pinfo, module, marker, search)
  local now = pinfo.abs_ts
  local info = { since = nil }
  if state.answered_at[module] then info.since = now - state.answered_at[module] end
  if search then
    state.search = { frame = pinfo.number, time = now, answered = {} }
  else
    state.pending[module] = { frame = pinfo.number, time = now, marker = marker }
  end
  state.frames[pinfo.number] = info
end

local function pair_answer(pinfo, module, status, s)
  local now = pinfo.abs_ts
  local info = {}
  local command = state.pending[module]
  local search = state.search
  local to_search = search and (not command or search.frame > command.frame)
  if to_search then
    info.request = search.frame
    info.time = now - search.time
    info.repeated = search.answered[module]
    if not search.answered[module] then
      search.answered[module] = true
      local request = state.frames[search.frame]
      if request and not request.response then request.response = pinfo.number end
    end
  elseif command then
    info.request = command.frame
    info.time = now - command.time
    info.repeated = command.answered
    info.marker = command.marker
    if not command.answered then
      command.answered = true
      local request = state.frames[command.frame]
      if request then request.response = pinfo.number end
    end
  end
  state.answered_at[module] = now
  state.frames[pinfo.number] = info
end

local function add_pairing(tree, pinfo, is_answer, status, answer_text)
  local info = state.frames[pinfo.number]
  if not info then return end
  if is_answer then
    if not info.request then
      tree:add_proto_expert_info(ex.no_request)
      return
    end
    tree:add(pf.request_in, info.request):set_generated()
    tree:add(pf.time, nstime_of(info.time)):set_generated()
    if info.repeated then tree:add_proto_expert_info(ex.repeated) end
    -- The program looks for its marker anywhere in the answer.
    if info.marker and not info.repeated and not (answer_text and answer_text:find(info.marker, 1, true)) then
      tree:add_proto_expert_info(ex.bad_answer,
        "The answer does not hold \"" .. info.marker .. "\": the program takes it as a bad answer")
    end
  else
    if info.response then tree:add(pf.response_in, info.response):set_generated() end
    if info.since then tree:add(pf.since_answer, nstime_of(info.since)):set_generated() end
  end
end

-- The dissector -------------------------------------------------------------------------------

local function dissect(tvb, pinfo, root)
  local s = tvb:raw()
  pinfo.cols.protocol = "TOVIK"
  local tree = root:add(tovik, tvb())
  if tvb:len() < tvb:reported_length_remaining() then
    tree:add_proto_expert_info(ex.cut_short, string.format(
      "The capture holds %d of the frame's %d bytes: what follows is read from those",
      tvb:len(), tvb:reported_length_remaining()))
  end
  local module, module_start, after_module = field_at(s, 0)
  local is_pc_frame = after_module and s:sub(after_module, after_module) == ","
    and s:sub(after_module + 1, after_module + 1) == "<"

  if is_pc_frame then
    local pc, pc_start, after_pc = field_at(s, after_module)
    local search = module == SEARCH_ADDRESS
    if not pinfo.visited and not state.our_pc then
      state.our_pc = tovik.prefs.our_pc ~= "" and tovik.prefs.our_pc or pc
    end
    local ours = pc == (tovik.prefs.our_pc ~= "" and tovik.prefs.our_pc or state.our_pc or pc)
    local kind = search and (ours and KIND_SEARCH or KIND_OTHER_SEARCH)
      or (ours and KIND_COMMAND or KIND_OTHER_COMMAND)
    tree:add(pf.kind, kind):set_generated()
    add_address(tree, pf.module, tvb, module_start, module, true, "module address")
    local pc_item = add_address(tree, pf.pc, tvb, pc_start, pc, after_pc ~= nil, "PC address")
    if #pc == 0 then pc_item:append_text(" (empty: the PC could not find its MAC address)") end
    local marker, shown
    if after_pc then
      marker, shown = dissect_command(tvb, tree, s, after_pc)
    else
      shown = "(no command)"
    end
    if after_pc and s:sub(after_pc, after_pc) ~= "," and #s >= after_pc then
      tree:add_proto_expert_info(ex.unknown, "No \",\" after the PC address")
    end
    if not pinfo.visited then pair_command(pinfo, module, marker, search) end
    add_pairing(tree, pinfo, false)
    if search then
      pinfo.cols.info = "Search request " .. shown .. " from " .. printable(pc, true)
    else
      pinfo.cols.info = shown .. " to " .. printable(module, true)
    end
    if not ours then pinfo.cols.info:append(" [another PC: " .. printable(pc, true) .. "]") end
    tree:append_text(", " .. kinds[kind] .. ": " .. (search and "" or printable(module, true) .. " ") .. shown)
    return
  end

  tree:add(pf.kind, KIND_ANSWER):set_generated()
  -- The module address is whatever stands between "<" and the first ">".
  local address_item = add_address(tree, pf.module, tvb, module_start, module, after_module ~= nil,
    "module address")
  if #module ~= ADDRESS then
    address_item:add_proto_expert_info(ex.address_length, string.format(
      "%d characters, not %d: not a MAC address text (the program takes it as the module's address)",
      #module, ADDRESS))
  end
  if after_module and s:sub(after_module, after_module) ~= "," then
    address_item:add_proto_expert_info(ex.unknown, "No \",\" after the module address")
  end
  -- The answer follows ">," (or ">" alone); with no ">" there is none.
  local at = #s
  if after_module then
    at = s:sub(after_module, after_module) == "," and after_module or after_module - 1
  end
  local status, shown = dissect_answer(tvb, tree, s, at)
  if not pinfo.visited then pair_answer(pinfo, module, status, s) end
  local answer_text = s:sub(at + 1)
  add_pairing(tree, pinfo, true, status, answer_text)
  pinfo.cols.info = printable(module, true) .. ": " .. shown
  tree:append_text(", answer from " .. printable(module, true) .. ": " .. shown)
end

function tovik.dissector(tvb, pinfo, root)
  if tvb:len() == 0 then return 0 end
  local ok, err = pcall(dissect, tvb, pinfo, root)
  if not ok then
    root:add(tovik, tvb()):add_proto_expert_info(ex.internal, tostring(err))
  end
  return tvb:len()
end

-- The same frames on other ports: a PC's "<address>,<address>,AT..." or a module's
-- "<address>,+KEYWORD", "OK" or "ERROR".
local function heuristic(tvb, pinfo, root)
  local length = tvb:len()
  if length < 6 or length > 1500 or tvb(0, 1):uint() ~= 0x3C then return false end
  local s = tvb:raw(0, math.min(length, 64))
  local module, after = s:match("^<([%w:%-%.]*)>,()")
  if not module then return false end
  local rest = s:sub(after)
  local pc_frame = rest:match("^<[%w:%-%.]*>,AT")
  local answer = rest:match("^%+%u") or rest:match("^OK") or rest:match("^ERROR")
  if not pc_frame and not answer then return false end
  tovik.dissector(tvb, pinfo, root)
  return true
end

DissectorTable.get("udp.port"):add(PORT, tovik)
tovik:register_heuristic("udp", heuristic)

-- The code-page table (scripts/cp936-table writes it from glibc's GBK; do not edit by hand).
CP936_TABLE = table.concat({
  "4E024E044E054E064E0F4E124E174E1F4E204E214E234E264E294E2E4E2F4E314E334E354E374E3C4E404E414E424E444E464E4A4E514E554E574E5A4E5B4E62",
  "4E634E644E654E674E684E6A4E6B4E6C4E6D4E6E4E6F4E724E744E754E764E774E784E794E7A4E7B4E7C4E7D4E7F4E804E814E824E834E844E854E874E8A0000",
  "4E904E964E974E994E9C4E9D4E9E4EA34EAA4EAF4EB04EB14EB44EB64EB74EB84EB94EBC4EBD4EBE4EC84ECC4ECF4ED04ED24EDA4EDB4EDC4EE04EE24EE64EE7",
  "4EE94EED4EEE4EEF4EF14EF44EF84EF94EFA4EFC4EFE4F004F024F034F044F054F064F074F084F0B4F0C4F124F134F144F154F164F1C4F1D4F214F234F284F29",
  "4F2C4F2D4F2E4F314F334F354F374F394F3B4F3E4F3F4F404F414F424F444F454F474F484F494F4A4F4B4F4C4F524F544F564F614F624F664F684F6A4F6B4F6D",
  "4F6E4F714F724F754F774F784F794F7A4F7D4F804F814F824F854F864F874F8A4F8C4F8E4F904F924F934F954F964F984F994F9A4F9C4F9E4F9F4FA14FA24FA4",
  "4FAB4FAD4FB04FB14FB24FB34FB44FB64FB74FB84FB94FBA4FBB4FBC4FBD4FBE4FC04FC14FC24FC64FC74FC84FC94FCB4FCC4FCD4FD24FD34FD44FD54FD64FD9",
  "4FDB4FE04FE24FE44FE54FE74FEB4FEC4FF04FF24FF44FF54FF64FF74FF94FFB4FFC4FFD4FFF5000500150025003500450055006500750085009500A0000500B",
  "500E501050115013501550165017501B501D501E50205022502350245027502B502F5030503150325033503450355036503750385039503B503D503F50405041",
  "50425044504550465049504A504B504D505050515052505350545056505750585059505B505D505E505F506050615062506350645066506750685069506A506B",
  "506D506E506F50705071507250735074507550785079507A507C507D5081508250835084508650875089508A508B508C508E508F509050915092509350945095",
  "5096509750985099509A509B509C509D509E509F50A050A150A250A450A650AA50AB50AD50AE50AF50B050B150B350B450B550B650B750B850B950BC50BD50BE",
  "50BF50C050C150C250C350C450C550C650C750C850C950CA50CB50CC50CD50CE50D050D150D250D350D450D550D750D850D950DB50DC50DD50DE50DF50E050E1",
  "50E250E350E450E550E850E950EA50EB50EF50F050F150F250F450F650F750F850F950FA50FC50FD50FE50FF510051015102510351045105510800005109510A",
  "510C510D510E510F511051115113511451155116511751185119511A511B511C511D511E511F512051225123512451255126512751285129512A512B512C512D",
  "512E512F5130513151325133513451355136513751385139513A513B513C513D513E51425147514A514C514E514F515051525153515751585159515B515D515E",
  "515F5160516151635164516651675169516A516F5172517A517E517F5183518451865187518A518B518E518F51905191519351945198519A519D519E519F51A1",
  "51A351A651A751A851A951AA51AD51AE51B451B851B951BA51BE51BF51C151C251C351C551C851CA51CD51CE51D051D251D351D451D551D651D751D851D951DA",
  "51DC51DE51DF51E251E351E551E651E751E851E951EA51EC51EE51F151F251F451F751FE520452055209520B520C520F5210521352145215521C521E521F5221",
  "52225223522552265227522A522C522F5231523252345235523C523E524452455246524752485249524B524E524F5252525352555257525800005259525A525B",
  "525D525F526052625263526452665268526B526C526D526E527052715273527452755276527752785279527A527B527C527E5280528352845285528652875289",
  "528A528B528C528D528E528F52915292529452955296529752985299529A529C52A452A552A652A752AE52AF52B052B452B552B652B752B852B952BA52BB52BC",
  "52BD52C052C152C252C452C552C652C852CA52CC52CD52CE52CF52D152D352D452D552D752D952DA52DB52DC52DD52DE52E052E152E252E352E552E652E752E8",
  "52E952EA52EB52EC52ED52EE52EF52F152F252F352F452F552F652F752F852FB52FC52FD530153025303530453075309530A530B530C530E5311531253135314",
  "5318531B531C531E531F532253245325532753285329532B532C532D532F533053315332533353345335533653375338533C533D5340534253445346534B534C",
  "534D5350535453585359535B535D53655368536A536C536D537253765379537B537C537D537E53805381538353875388538A538E538F00005390539153925393",
  "5394539653975399539B539C539E53A053A153A453A753AA53AB53AC53AD53AF53B053B153B253B353B453B553B753B853B953BA53BC53BD53BE53C053C353C4",
  "53C553C653C753CE53CF53D053D253D353D553DA53DC53DD53DE53E153E253E753F453FA53FE53FF5400540254055407540B541454185419541A541C54225424",
  "5425542A5430543354365437543A543D543F544154425444544554475449544C544D544E544F5451545A545D545E545F546054615463546554675469546A546B",
  "546C546D546E546F547054745479547A547E547F548154835485548754885489548A548D5491549354975498549C549E549F54A054A154A254A554AE54B054B2",
  "54B554B654B754B954BA54BC54BE54C354C554CA54CB54D654D854DB54E054E154E254E354E454EB54EC54EF54F054F154F454F554F654F754F854F954FB54FE",
  "550055025503550455055508550A550B550C550D550E5512551355155516551755185519551A551C551D551E551F552155255526000055285529552B552D5532",
  "55345535553655385539553A553B553D55405542554555475548554B554C554D554E554F5551555255535554555755585559555A555B555D555E555F55605562",
  "556355685569556B556F557055715572557355745579557A557D557F55855586558C558D558E559055925593559555965597559A559B559E55A055A155A255A3",
  "55A455A555A655A855A955AA55AB55AC55AD55AE55AF55B055B255B455B655B855BA55BC55BF55C055C155C255C355C655C755C855CA55CB55CE55CF55D055D5",
  "55D755D855D955DA55DB55DE55E055E255E755E955ED55EE55F055F155F455F655F855F955FA55FB55FC55FF560256035604560556065607560A560B560D5610",
  "56115612561356145615561656175619561A561C561D5620562156225625562656285629562A562B562E562F56305633563556375638563A563C563D563E5640",
  "564156425643564456455646564756485649564A564B564F565056515652565356555656565A565B565D565E565F5660566100005663566556665667566D566E",
  "566F56705672567356745675567756785679567A567D567E567F56805681568256835684568756885689568A568B568C568D5690569156925694569556965697",
  "56985699569A569B569C569D569E569F56A056A156A256A456A556A656A756A856A956AA56AB56AC56AD56AE56B056B156B256B356B456B556B656B856B956BA",
  "56BB56BD56BE56BF56C056C156C256C356C456C556C656C756C856C956CB56CC56CD56CE56CF56D056D156D256D356D556D656D856D956DC56E356E556E656E7",
  "56E856E956EA56EC56EE56EF56F256F356F656F756F856FB56FC57005701570257055707570B570C570D570E570F571057115712571357145715571657175718",
  "5719571A571B571D571E5720572157225724572557265727572B5731573257345735573657375738573C573D573F5741574357445745574657485749574B5752",
  "5753575457555756575857595762576357655767576C576E5770577157725774577557785779577A577D577E577F578000005781578757885789578A578D578E",
  "578F57905791579457955796579757985799579A579C579D579E579F57A557A857AA57AC57AF57B057B157B357B557B657B757B957BA57BB57BC57BD57BE57BF",
  "57C057C157C457C557C657C757C857C957CA57CC57CD57D057D157D357D657D757DB57DC57DE57E157E257E357E557E657E757E857E957EA57EB57EC57EE57F0",
  "57F157F257F357F557F657F757FB57FC57FE57FF580158035804580558085809580A580C580E580F5810581258135814581658175818581A581B581C581D581F",
  "5822582358255826582758285829582B582C582D582E582F58315832583358345836583758385839583A583B583C583D583E583F584058415842584358455846",
  "584758485849584A584B584E584F5850585258535855585658575859585A585B585C585D585F586058615862586358645866586758685869586A586D586E586F",
  "5870587158725873587458755876587758785879587A587B587C587D587F58825884588658875888588A588B588C0000588D588E588F58905891589458955896",
  "58975898589B589C589D58A058A158A258A358A458A558A658A758AA58AB58AC58AD58AE58AF58B058B158B258B358B458B558B658B758B858B958BA58BB58BD",
  "58BE58BF58C058C258C358C458C658C758C858C958CA58CB58CC58CD58CE58CF58D058D258D358D458D658D758D858D958DA58DB58DC58DD58DE58DF58E058E1",
  "58E258E358E558E658E758E858E958EA58ED58EF58F158F258F458F558F758F858FA58FB58FC58FD58FE58FF5900590159035905590659085909590A590B590C",
  "590E591059115912591359175918591B591D591E592059215922592359265928592C59305932593359355936593B593D593E593F5940594359455946594A594C",
  "594D5950595259535959595B595C595D595E595F5961596359645966596759685969596A596B596C596D596E596F59705971597259755977597A597B597C597E",
  "597F598059855989598B598C598E598F59905991599459955998599A599B599C599D599F59A059A159A259A6000059A759AC59AD59B059B159B359B459B559B6",
  "59B759B859BA59BC59BD59BF59C059C159C259C359C459C559C759C859C959CC59CD59CE59CF59D559D659D959DB59DE59DF59E059E159E259E459E659E759E9",
  "59EA59EB59ED59EE59EF59F059F159F259F359F459F559F659F759F859FA59FC59FD59FE5A005A025A0A5A0B5A0D5A0E5A0F5A105A125A145A155A165A175A19",
  "5A1A5A1B5A1D5A1E5A215A225A245A265A275A285A2A5A2B5A2C5A2D5A2E5A2F5A305A335A355A375A385A395A3A5A3B5A3D5A3E5A3F5A415A425A435A445A45",
  "5A475A485A4B5A4C5A4D5A4E5A4F5A505A515A525A535A545A565A575A585A595A5B5A5C5A5D5A5E5A5F5A605A615A635A645A655A665A685A695A6B5A6C5A6D",
  "5A6E5A6F5A705A715A725A735A785A795A7B5A7C5A7D5A7E5A805A815A825A835A845A855A865A875A885A895A8A5A8B5A8C5A8D5A8E5A8F5A905A915A935A94",
  "5A955A965A975A985A995A9C5A9D5A9E5A9F5AA05AA15AA25AA35AA45AA55AA65AA75AA85AA95AAB5AAC00005AAD5AAE5AAF5AB05AB15AB45AB65AB75AB95ABA",
  "5ABB5ABC5ABD5ABF5AC05AC35AC45AC55AC65AC75AC85ACA5ACB5ACD5ACE5ACF5AD05AD15AD35AD55AD75AD95ADA5ADB5ADD5ADE5ADF5AE25AE45AE55AE75AE8",
  "5AEA5AEC5AED5AEE5AEF5AF05AF25AF35AF45AF55AF65AF75AF85AF95AFA5AFB5AFC5AFD5AFE5AFF5B005B015B025B035B045B055B065B075B085B0A5B0B5B0C",
  "5B0D5B0E5B0F5B105B115B125B135B145B155B185B195B1A5B1B5B1C5B1D5B1E5B1F5B205B215B225B235B245B255B265B275B285B295B2A5B2B5B2C5B2D5B2E",
  "5B2F5B305B315B335B355B365B385B395B3A5B3B5B3C5B3D5B3E5B3F5B415B425B435B445B455B465B475B485B495B4A5B4B5B4C5B4D5B4E5B4F5B525B565B5E",
  "5B605B615B675B685B6B5B6D5B6E5B6F5B725B745B765B775B785B795B7B5B7C5B7E5B7F5B825B865B8A5B8D5B8E5B905B915B925B945B965B9F5BA75BA85BA9",
  "5BAC5BAD5BAE5BAF5BB15BB25BB75BBA5BBB5BBC5BC05BC15BC35BC85BC95BCA5BCB5BCD5BCE5BCF00005BD15BD45BD55BD65BD75BD85BD95BDA5BDB5BDC5BE0",
  "5BE25BE35BE65BE75BE95BEA5BEB5BEC5BED5BEF5BF15BF25BF35BF45BF55BF65BF75BFD5BFE5C005C025C035C055C075C085C0B5C0C5C0D5C0E5C105C125C13",
  "5C175C195C1B5C1E5C1F5C205C215C235C265C285C295C2A5C2B5C2D5C2E5C2F5C305C325C335C355C365C375C435C445C465C475C4C5C4D5C525C535C545C56",
  "5C575C585C5A5C5B5C5C5C5D5C5F5C625C645C675C685C695C6A5C6B5C6C5C6D5C705C725C735C745C755C765C775C785C7B5C7C5C7D5C7E5C805C835C845C85",
  "5C865C875C895C8A5C8B5C8E5C8F5C925C935C955C9D5C9E5C9F5CA05CA15CA45CA55CA65CA75CA85CAA5CAE5CAF5CB05CB25CB45CB65CB95CBA5CBB5CBC5CBE",
  "5CC05CC25CC35CC55CC65CC75CC85CC95CCA5CCC5CCD5CCE5CCF5CD05CD15CD35CD45CD55CD65CD75CD85CDA5CDB5CDC5CDD5CDE5CDF5CE05CE25CE35CE75CE9",
  "5CEB5CEC5CEE5CEF5CF15CF25CF35CF45CF55CF65CF75CF85CF95CFA5CFC5CFD5CFE5CFF5D0000005D015D045D055D085D095D0A5D0B5D0C5D0D5D0F5D105D11",
  "5D125D135D155D175D185D195D1A5D1C5D1D5D1F5D205D215D225D235D255D285D2A5D2B5D2C5D2F5D305D315D325D335D355D365D375D385D395D3A5D3B5D3C",
  "5D3F5D405D415D425D435D445D455D465D485D495D4D5D4E5D4F5D505D515D525D535D545D555D565D575D595D5A5D5C5D5E5D5F5D605D615D625D635D645D65",
  "5D665D675D685D6A5D6D5D6E5D705D715D725D735D755D765D775D785D795D7A5D7B5D7C5D7D5D7E5D7F5D805D815D835D845D855D865D875D885D895D8A5D8B",
  "5D8C5D8D5D8E5D8F5D905D915D925D935D945D955D965D975D985D9A5D9B5D9C5D9E5D9F5DA05DA15DA25DA35DA45DA55DA65DA75DA85DA95DAA5DAB5DAC5DAD",
  "5DAE5DAF5DB05DB15DB25DB35DB45DB55DB65DB85DB95DBA5DBB5DBC5DBD5DBE5DBF5DC05DC15DC25DC35DC45DC65DC75DC85DC95DCA5DCB5DCC5DCE5DCF5DD0",
  "5DD15DD25DD35DD45DD55DD65DD75DD85DD95DDA5DDC5DDF5DE05DE35DE45DEA5DEC5DED00005DF05DF55DF65DF85DF95DFA5DFB5DFC5DFF5E005E045E075E09",
  "5E0A5E0B5E0D5E0E5E125E135E175E1E5E1F5E205E215E225E235E245E255E285E295E2A5E2B5E2C5E2F5E305E325E335E345E355E365E395E3A5E3E5E3F5E40",
  "5E415E435E465E475E485E495E4A5E4B5E4D5E4E5E4F5E505E515E525E535E565E575E585E595E5A5E5C5E5D5E5F5E605E635E645E655E665E675E685E695E6A",
  "5E6B5E6C5E6D5E6E5E6F5E705E715E755E775E795E7E5E815E825E835E855E885E895E8C5E8D5E8E5E925E985E9B5E9D5EA15EA25EA35EA45EA85EA95EAA5EAB",
  "5EAC5EAE5EAF5EB05EB15EB25EB45EBA5EBB5EBC5EBD5EBF5EC05EC15EC25EC35EC45EC55EC65EC75EC85ECB5ECC5ECD5ECE5ECF5ED05ED45ED55ED75ED85ED9",
  "5EDA5EDC5EDD5EDE5EDF5EE05EE15EE25EE35EE45EE55EE65EE75EE95EEB5EEC5EED5EEE5EEF5EF05EF15EF25EF35EF55EF85EF95EFB5EFC5EFD5F055F065F07",
  "5F095F0C5F0D5F0E5F105F125F145F165F195F1A5F1C5F1D5F1E5F215F225F235F2400005F285F2B5F2C5F2E5F305F325F335F345F355F365F375F385F3B5F3D",
  "5F3E5F3F5F415F425F435F445F455F465F475F485F495F4A5F4B5F4C5F4D5F4E5F4F5F515F545F595F5A5F5B5F5C5F5E5F5F5F605F635F655F675F685F6B5F6E",
  "5F6F5F725F745F755F765F785F7A5F7D5F7E5F7F5F835F865F8D5F8E5F8F5F915F935F945F965F9A5F9B5F9D5F9E5F9F5FA05FA25FA35FA45FA55FA65FA75FA9",
  "5FAB5FAC5FAF5FB05FB15FB25FB35FB45FB65FB85FB95FBA5FBB5FBE5FBF5FC05FC15FC25FC75FC85FCA5FCB5FCE5FD35FD45FD55FDA5FDB5FDC5FDE5FDF5FE2",
  "5FE35FE55FE65FE85FE95FEC5FEF5FF05FF25FF35FF45FF65FF75FF95FFA5FFC600760086009600B600C60106011601360176018601A601E601F602260236024",
  "602C602D602E603060316032603360346036603760386039603A603D603E6040604460456046604760486049604A604C604E604F605160536054605660576058",
  "605B605C605E605F6060606160656066606E60716072607460756077607E60800000608160826085608660876088608A608B608E608F60906091609360956097",
  "60986099609C609E60A160A260A460A560A760A960AA60AE60B060B360B560B660B760B960BA60BD60BE60BF60C060C160C260C360C460C760C860C960CC60CD",
  "60CE60CF60D060D260D360D460D660D760D960DB60DE60E160E260E360E460E560EA60F160F260F560F760F860FB60FC60FD60FE60FF61026103610461056107",
  "610A610B610C611061116112611361146116611761186119611B611C611D611E61216122612561286129612A612C612D612E612F613061316132613361346135",
  "6136613761386139613A613B613C613D613E614061416142614361446145614661476149614B614D614F61506152615361546156615761586159615A615B615C",
  "615E615F6160616161636164616561666169616A616B616C616D616E616F6171617261736174617661786179617A617B617C617D617E617F6180618161826183",
  "618461856186618761886189618A618C618D618F6190619161926193619500006196619761986199619A619B619C619E619F61A061A161A261A361A461A561A6",
  "61AA61AB61AD61AE61AF61B061B161B261B361B461B561B661B861B961BA61BB61BC61BD61BF61C061C161C361C461C561C661C761C961CC61CD61CE61CF61D0",
  "61D361D561D661D761D861D961DA61DB61DC61DD61DE61DF61E061E161E261E361E461E561E761E861E961EA61EB61EC61ED61EE61EF61F061F161F261F361F4",
  "61F661F761F861F961FA61FB61FC61FD61FE62006201620262036204620562076209621362146219621C621D621E622062236226622762286229622B622D622F",
  "6230623162326235623662386239623A623B623C6242624462456246624A624F62506255625662576259625A625C625D625E625F626062616262626462656268",
  "627162726274627562776278627A627B627D6281628262836285628662876288628B628C628D628E628F629062946299629C629D629E62A362A662A762A962AA",
  "62AD62AE62AF62B062B262B362B462B662B762B862BA62BE62C062C1000062C362CB62CF62D162D562DD62DE62E062E162E462EA62EB62F062F262F562F862F9",
  "62FA62FB63006303630463056306630A630B630C630D630F63106312631363146315631763186319631C632663276329632C632D632E63306331633363346335",
  "633663376338633B633C633E633F63406341634463476348634A63516352635363546356635763586359635A635B635C635D63606364636563666368636A636B",
  "636C636F6370637263736374637563786379637C637D637E637F63816383638463856386638B638D639163936394639563976399639A639B639C639D639E639F",
  "63A163A463A663AB63AF63B163B263B563B663B963BB63BD63BF63C063C163C263C363C563C763C863CA63CB63CC63D163D363D463D563D763D863D963DA63DB",
  "63DC63DD63DF63E263E463E563E663E763E863EB63EC63EE63EF63F063F163F363F563F763F963FA63FB63FC63FE640364046406640764086409640A640D640E",
  "6411641264156416641764186419641A641D641F64226423642400006425642764286429642B642E642F643064316432643364356436643764386439643B643C",
  "643E6440644264436449644B644C644D644E644F6450645164536455645664576459645A645B645C645D645F64606461646264636464646564666468646A646B",
  "646C646E646F64706471647264736474647564766477647B647C647D647E647F648064816483648664886489648A648B648C648D648E648F6490649364946497",
  "6498649A649B649C649D649F64A064A164A264A364A564A664A764A864AA64AB64AF64B164B264B364B464B664B964BB64BD64BE64BF64C164C364C464C664C7",
  "64C864C964CA64CB64CC64CF64D164D364D464D564D664D964DA64DB64DC64DD64DF64E064E164E364E564E764E864E964EA64EB64EC64ED64EE64EF64F064F1",
  "64F264F364F464F564F664F764F864F964FA64FB64FC64FD64FE64FF65016502650365046505650665076508650A650B650C650D650E650F6510651165136514",
  "6515651665176519651A651B651C651D651E651F6520652100006522652365246526652765286529652A652C652D65306531653265336537653A653C653D6540",
  "654165426543654465466547654A654B654D654E655065526553655465576558655A655C655F6560656165646565656765686569656A656D656E656F65716573",
  "6575657665786579657A657B657C657D657E657F658065816582658365846585658665886589658A658D658E658F65926594659565966598659A659D659E65A0",
  "65A265A365A665A865AA65AC65AE65B165B265B365B465B565B665B765B865BA65BB65BE65BF65C065C265C765C865C965CA65CD65D065D165D365D465D565D8",
  "65D965DA65DB65DC65DD65DE65DF65E165E365E465EA65EB65F265F365F465F565F865F965FB65FC65FD65FE65FF660166046605660766086609660B660D6610",
  "66116612661666176618661A661B661C661E662166226623662466266629662A662B662C662E663066326633663766386639663A663B663D663F664066426644",
  "66456646664766486649664A664D664E66506651665800006659665B665C665D665E666066626663666566676669666A666B666C666D66716672667366756678",
  "6679667B667C667D667F6680668166836685668666886689668A668B668D668E668F6690669266936694669566986699669A669B669C669E669F66A066A166A2",
  "66A366A466A566A666A966AA66AB66AC66AD66AF66B066B166B266B366B566B666B766B866BA66BB66BC66BD66BF66C066C166C266C366C466C566C666C766C8",
  "66C966CA66CB66CC66CD66CE66CF66D066D166D266D366D466D566D666D766D866DA66DE66DF66E066E166E266E366E466E566E766E866EA66EB66EC66ED66EE",
  "66EF66F166F566F666F866FA66FB66FD6701670267036704670567066707670C670E670F671167126713671667186719671A671C671E67206721672267236724",
  "672567276729672E6730673267336736673767386739673B673C673E673F6741674467456747674A674B674D675267546755675767586759675A675B675D6762",
  "6763676467666767676B676C676E677167746776000067786779677A677B677D678067826783678567866788678A678C678D678E678F67916792679367946796",
  "6799679B679F67A067A167A467A667A967AC67AE67B167B267B467B967BA67BB67BC67BD67BE67BF67C067C267C567C667C767C867C967CA67CB67CC67CD67CE",
  "67D567D667D767DB67DF67E167E367E467E667E767E867EA67EB67ED67EE67F267F567F667F767F867F967FA67FB67FC67FE68016802680368046806680D6810",
  "68126814681568186819681A681B681C681E681F68206822682368246825682668276828682B682C682D682E682F68306831683468356836683A683B683F6847",
  "684B684D684F68526856685768586859685A685B685C685D685E685F686A686C686D686E686F6870687168726873687568786879687A687B687C687D687E687F",
  "688068826884688768886889688A688B688C688D688E68906891689268946895689668986899689A689B689C689D689E689F68A068A168A368A468A568A968AA",
  "68AB68AC68AE68B168B268B468B668B768B8000068B968BA68BB68BC68BD68BE68BF68C168C368C468C568C668C768C868CA68CC68CE68CF68D068D168D368D4",
  "68D668D768D968DB68DC68DD68DE68DF68E168E268E468E568E668E768E868E968EA68EB68EC68ED68EF68F268F368F468F668F768F868FB68FD68FE68FF6900",
  "6902690369046906690769086909690A690C690F69116913691469156916691769186919691A691B691C691D691E69216922692369256926692769286929692A",
  "692B692C692E692F6931693269336935693669376938693A693B693C693E694069416943694469456946694769486949694A694B694C694D694E694F69506951",
  "695269536955695669586959695B695C695F6961696269646965696769686969696A696C696D696F697069726973697469756976697A697B697D697E697F6981",
  "69836985698A698B698C698E698F6990699169926993699669976999699A699D699E699F69A069A169A269A369A469A569A669A969AA69AC69AE69AF69B069B2",
  "69B369B569B669B869B969BA69BC69BD000069BE69BF69C069C269C369C469C569C669C769C869C969CB69CD69CF69D169D269D369D569D669D769D869D969DA",
  "69DC69DD69DE69E169E269E369E469E569E669E769E869E969EA69EB69EC69EE69EF69F069F169F369F469F569F669F769F869F969FA69FB69FC69FE6A006A01",
  "6A026A036A046A056A066A076A086A096A0B6A0C6A0D6A0E6A0F6A106A116A126A136A146A156A166A196A1A6A1B6A1C6A1D6A1E6A206A226A236A246A256A26",
  "6A276A296A2B6A2C6A2D6A2E6A306A326A336A346A366A376A386A396A3A6A3B6A3C6A3F6A406A416A426A436A456A466A486A496A4A6A4B6A4C6A4D6A4E6A4F",
  "6A516A526A536A546A556A566A576A5A6A5C6A5D6A5E6A5F6A606A626A636A646A666A676A686A696A6A6A6B6A6C6A6D6A6E6A6F6A706A726A736A746A756A76",
  "6A776A786A7A6A7B6A7D6A7E6A7F6A816A826A836A856A866A876A886A896A8A6A8B6A8C6A8D6A8F6A926A936A946A956A966A986A996A9A6A9B6A9C6A9D6A9E",
  "6A9F6AA16AA26AA36AA46AA56AA600006AA76AA86AAA6AAD6AAE6AAF6AB06AB16AB26AB36AB46AB56AB66AB76AB86AB96ABA6ABB6ABC6ABD6ABE6ABF6AC06AC1",
  "6AC26AC36AC46AC56AC66AC76AC86AC96ACA6ACB6ACC6ACD6ACE6ACF6AD06AD16AD26AD36AD46AD56AD66AD76AD86AD96ADA6ADB6ADC6ADD6ADE6ADF6AE06AE1",
  "6AE26AE36AE46AE56AE66AE76AE86AE96AEA6AEB6AEC6AED6AEE6AEF6AF06AF16AF26AF36AF46AF56AF66AF76AF86AF96AFA6AFB6AFC6AFD6AFE6AFF6B006B01",
  "6B026B036B046B056B066B076B086B096B0A6B0B6B0C6B0D6B0E6B0F6B106B116B126B136B146B156B166B176B186B196B1A6B1B6B1C6B1D6B1E6B1F6B256B26",
  "6B286B296B2A6B2B6B2C6B2D6B2E6B2F6B306B316B336B346B356B366B386B3B6B3C6B3D6B3F6B406B416B426B446B456B486B4A6B4B6B4D6B4E6B4F6B506B51",
  "6B526B536B546B556B566B576B586B5A6B5B6B5C6B5D6B5E6B5F6B606B616B686B696B6B6B6C6B6D6B6E6B6F6B706B716B726B736B746B756B766B776B786B7A",
  "6B7D6B7E6B7F6B806B856B8800006B8C6B8E6B8F6B906B916B946B956B976B986B996B9C6B9D6B9E6B9F6BA06BA26BA36BA46BA56BA66BA76BA86BA96BAB6BAC",
  "6BAD6BAE6BAF6BB06BB16BB26BB66BB86BB96BBA6BBB6BBC6BBD6BBE6BC06BC36BC46BC66BC76BC86BC96BCA6BCC6BCE6BD06BD16BD86BDA6BDC6BDD6BDE6BDF",
  "6BE06BE26BE36BE46BE56BE66BE76BE86BE96BEC6BED6BEE6BF06BF16BF26BF46BF66BF76BF86BFA6BFB6BFC6BFE6BFF6C006C016C026C036C046C086C096C0A",
  "6C0B6C0C6C0E6C126C176C1C6C1D6C1E6C206C236C256C2B6C2C6C2D6C316C336C366C376C396C3A6C3B6C3C6C3E6C3F6C436C446C456C486C4B6C4C6C4D6C4E",
  "6C4F6C516C526C536C566C586C596C5A6C626C636C656C666C676C6B6C6C6C6D6C6E6C6F6C716C736C756C776C786C7A6C7B6C7C6C7F6C806C846C876C8A6C8B",
  "6C8D6C8E6C916C926C956C966C976C986C9A6C9C6C9D6C9E6CA06CA26CA86CAC6CAF6CB06CB46CB56CB66CB76CBA6CC06CC16CC26CC36CC66CC76CC86CCB6CCD",
  "6CCE6CCF6CD16CD26CD800006CD96CDA6CDC6CDD6CDF6CE46CE66CE76CE96CEC6CED6CF26CF46CF96CFF6D006D026D036D056D066D086D096D0A6D0D6D0F6D10",
  "6D116D136D146D156D166D186D1C6D1D6D1F6D206D216D226D236D246D266D286D296D2C6D2D6D2F6D306D346D366D376D386D3A6D3F6D406D426D446D496D4C",
  "6D506D556D566D576D586D5B6D5D6D5F6D616D626D646D656D676D686D6B6D6C6D6D6D706D716D726D736D756D766D796D7A6D7B6D7D6D7E6D7F6D806D816D83",
  "6D846D866D876D8A6D8B6D8D6D8F6D906D926D966D976D986D996D9A6D9C6DA26DA56DAC6DAD6DB06DB16DB36DB46DB66DB76DB96DBA6DBB6DBC6DBD6DBE6DC1",
  "6DC26DC36DC86DC96DCA6DCD6DCE6DCF6DD06DD26DD36DD46DD56DD76DDA6DDB6DDC6DDF6DE26DE36DE56DE76DE86DE96DEA6DED6DEF6DF06DF26DF46DF56DF6",
  "6DF86DFA6DFD6DFE6DFF6E006E016E026E036E046E066E076E086E096E0B6E0F6E126E136E156E186E196E1B6E1C6E1E6E1F6E226E266E276E286E2A6E2C6E2E",
  "6E306E316E336E3500006E366E376E396E3B6E3C6E3D6E3E6E3F6E406E416E426E456E466E476E486E496E4A6E4B6E4C6E4F6E506E516E526E556E576E596E5A",
  "6E5C6E5D6E5E6E606E616E626E636E646E656E666E676E686E696E6A6E6C6E6D6E6F6E706E716E726E736E746E756E766E776E786E796E7A6E7B6E7C6E7D6E80",
  "6E816E826E846E876E886E8A6E8B6E8C6E8D6E8E6E916E926E936E946E956E966E976E996E9A6E9B6E9D6E9E6EA06EA16EA36EA46EA66EA86EA96EAB6EAC6EAD",
  "6EAE6EB06EB36EB56EB86EB96EBC6EBE6EBF6EC06EC36EC46EC56EC66EC86EC96ECA6ECC6ECD6ECE6ED06ED26ED66ED86ED96EDB6EDC6EDD6EE36EE76EEA6EEB",
  "6EEC6EED6EEE6EEF6EF06EF16EF26EF36EF56EF66EF76EF86EFA6EFB6EFC6EFD6EFE6EFF6F006F016F036F046F056F076F086F0A6F0B6F0C6F0D6F0E6F106F11",
  "6F126F166F176F186F196F1A6F1B6F1C6F1D6F1E6F1F6F216F226F236F256F266F276F286F2C6F2E6F306F326F346F356F376F386F396F3A6F3B6F3C6F3D6F3F",
  "6F406F416F4200006F436F446F456F486F496F4A6F4C6F4E6F4F6F506F516F526F536F546F556F566F576F596F5A6F5B6F5D6F5F6F606F616F636F646F656F67",
  "6F686F696F6A6F6B6F6C6F6F6F706F716F736F756F766F776F796F7B6F7D6F7E6F7F6F806F816F826F836F856F866F876F8A6F8B6F8F6F906F916F926F936F94",
  "6F956F966F976F986F996F9A6F9B6F9D6F9E6F9F6FA06FA26FA36FA46FA56FA66FA86FA96FAA6FAB6FAC6FAD6FAE6FAF6FB06FB16FB26FB46FB56FB76FB86FBA",
  "6FBB6FBC6FBD6FBE6FBF6FC16FC36FC46FC56FC66FC76FC86FCA6FCB6FCC6FCD6FCE6FCF6FD06FD36FD46FD56FD66FD76FD86FD96FDA6FDB6FDC6FDD6FDF6FE2",
  "6FE36FE46FE56FE66FE76FE86FE96FEA6FEB6FEC6FED6FF06FF16FF26FF36FF46FF56FF66FF76FF86FF96FFA6FFB6FFC6FFD6FFE6FFF70007001700270037004",
  "70057006700770087009700A700B700C700D700E700F701070127013701470157016701770187019701C701D701E701F70207021702270247025702670277028",
  "7029702A0000702B702C702D702E702F70307031703270337034703670377038703A703B703C703D703E703F7040704170427043704470457046704770487049",
  "704A704B704D704E7050705170527053705470557056705770587059705A705B705C705D705F7060706170627063706470657066706770687069706A706E7071",
  "70727073707470777079707A707B707D7081708270837084708670877088708B708C708D708F70907091709370977098709A709B709E709F70A070A170A270A3",
  "70A470A570A670A770A870A970AA70B070B270B470B570B670BA70BE70BF70C470C570C670C770C970CB70CC70CD70CE70CF70D070D170D270D370D470D570D6",
  "70D770DA70DC70DD70DE70E070E170E270E370E570EA70EE70F070F170F270F370F470F570F670F870FA70FB70FC70FE70FF7100710171027103710471057106",
  "71077108710B710C710D710E710F7111711271147117711B711C711D711E711F712071217122712371247125712771287129712A712B712C712D712E71327133",
  "713400007135713771387139713A713B713C713D713E713F714071417142714371447146714771487149714B714D714F71507151715271537154715571567157",
  "71587159715A715B715D715F716071617162716371657169716A716B716C716D716F7170717171747175717671777179717B717C717E717F7180718171827183",
  "71857186718771887189718B718C718D718E7190719171927193719571967197719A719B719C719D719E71A171A271A371A471A571A671A771A971AA71AB71AD",
  "71AE71AF71B071B171B271B471B671B771B871BA71BB71BC71BD71BE71BF71C071C171C271C471C571C671C771C871C971CA71CB71CC71CD71CF71D071D171D2",
  "71D371D671D771D871D971DA71DB71DC71DD71DE71DF71E171E271E371E471E671E871E971EA71EB71EC71ED71EF71F071F171F271F371F471F571F671F771F8",
  "71FA71FB71FC71FD71FE71FF720072017202720372047205720772087209720A720B720C720D720E720F7210721172127213721472157216721772187219721A",
  "0000721B721C721E721F722072217222722372247225722672277229722B722D722E722F723272337234723A723C723E72407241724272437244724572467249",
  "724A724B724E724F7250725172537254725572577258725A725C725E72607263726472657268726A726B726C726D7270727172737274727672777278727B727C",
  "727D7282728372857286728772887289728C728E729072917293729472957296729772987299729A729B729C729D729E72A072A172A272A372A472A572A672A7",
  "72A872A972AA72AB72AE72B172B272B372B572BA72BB72BC72BD72BE72BF72C072C572C672C772C972CA72CB72CC72CF72D172D372D472D572D672D872DA72DB",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "000030003001300200B702C902C700A8300330052014FF5E2016202620182019201C201D3014301530083009300A300B300C300D300E300F3016301730103011",
  "00B100D700F72236222722282211220F222A222922082237221A22A52225222023122299222B222E2261224C2248223D221D2260226E226F22642265221E2235",
  "22342642264000B0203220332103FF0400A4FFE0FFE1203000A721162606260525CB25CF25CE25C725C625A125A025B325B2203B219221902191219330130000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "217021712172217321742175217621772178217900000000000000000000000024882489248A248B248C248D248E248F24902491249224932494249524962497",
  "24982499249A249B247424752476247724782479247A247B247C247D247E247F2480248124822483248424852486248724602461246224632464246524662467",
  "24682469000000003220322132223223322432253226322732283229000000002160216121622163216421652166216721682169216A216B0000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000FF01",
  "FF02FF03FFE5FF05FF06FF07FF08FF09FF0AFF0BFF0CFF0DFF0EFF0FFF10FF11FF12FF13FF14FF15FF16FF17FF18FF19FF1AFF1BFF1CFF1DFF1EFF1FFF20FF21",
  "FF22FF23FF24FF25FF26FF27FF28FF29FF2AFF2BFF2CFF2DFF2EFF2FFF30FF31FF32FF33FF34FF35FF36FF37FF38FF39FF3AFF3BFF3CFF3DFF3EFF3FFF40FF41",
  "FF42FF43FF44FF45FF46FF47FF48FF49FF4AFF4BFF4CFF4DFF4EFF4FFF50FF51FF52FF53FF54FF55FF56FF57FF58FF59FF5AFF5BFF5CFF5DFFE3000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000030413042",
  "3043304430453046304730483049304A304B304C304D304E304F3050305130523053305430553056305730583059305A305B305C305D305E305F306030613062",
  "3063306430653066306730683069306A306B306C306D306E306F3070307130723073307430753076307730783079307A307B307C307D307E307F308030813082",
  "3083308430853086308730883089308A308B308C308D308E308F3090309130923093000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000030A130A230A3",
  "30A430A530A630A730A830A930AA30AB30AC30AD30AE30AF30B030B130B230B330B430B530B630B730B830B930BA30BB30BC30BD30BE30BF30C030C130C230C3",
  "30C430C530C630C730C830C930CA30CB30CC30CD30CE30CF30D030D130D230D330D430D530D630D730D830D930DA30DB30DC30DD30DE30DF30E030E130E230E3",
  "30E430E530E630E730E830E930EA30EB30EC30ED30EE30EF30F030F130F230F330F430F530F60000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000391039203930394",
  "03950396039703980399039A039B039C039D039E039F03A003A103A303A403A503A603A703A803A90000000000000000000000000000000003B103B203B303B4",
  "03B503B603B703B803B903BA03BB03BC03BD03BE03BF03C003C103C303C403C503C603C703C803C90000000000000000000000000000FE35FE36FE39FE3AFE3F",
  "FE40FE3DFE3EFE41FE42FE43FE4400000000FE3BFE3CFE37FE38FE310000FE33FE34000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000004100411041204130414",
  "041504010416041704180419041A041B041C041D041E041F0420042104220423042404250426042704280429042A042B042C042D042E042F0000000000000000",
  "0000000000000000000000000000000000000000000004300431043204330434043504510436043704380439043A043B043C043D043E043F0440044104420443",
  "044404450446044704480449044A044B044C044D044E044F000000000000000000000000000000000000000000000000000002CA02CB02D92013201520252035",
  "2105210921962197219821992215221F222322522266226722BF2550255125522553255425552556255725582559255A255B255C255D255E255F256025612562",
  "2563256425652566256725682569256A256B256C256D256E256F25702571257225732581258225832584258525862587000025882589258A258B258C258D258E",
  "258F25932594259525BC25BD25E225E325E425E5260922953012301D301E00000000000000000000000000000000000000000000010100E101CE00E0011300E9",
  "011B00E8012B00ED01D000EC014D00F301D200F2016B00FA01D400F901D601D801DA01DC00FC00EA025100000144014800000261000000000000000031053106",
  "310731083109310A310B310C310D310E310F3110311131123113311431153116311731183119311A311B311C311D311E311F3120312131223123312431253126",
  "31273128312900000000000000000000000000000000000000000000000000000000000000000000000000000000000030213022302330243025302630273028",
  "302932A3338E338F339C339D339E33A133C433CE33D133D233D5FE30FFE2FFE40000212132310000201000000000000030FC309B309C30FD30FE3006309D309E",
  "FE49FE4AFE4BFE4CFE4DFE4EFE4FFE50FE51FE52FE54FE55FE56FE57FE59FE5AFE5BFE5CFE5DFE5EFE5FFE60FE610000FE62FE63FE64FE65FE66FE68FE69FE6A",
  "FE6B0000000000000000000000000000000000000000000000000000300700000000000000000000000000000000000000000000000000002500250125022503",
  "250425052506250725082509250A250B250C250D250E250F2510251125122513251425152516251725182519251A251B251C251D251E251F2520252125222523",
  "252425252526252725282529252A252B252C252D252E252F2530253125322533253425352536253725382539253A253B253C253D253E253F2540254125422543",
  "254425452546254725482549254A254B00000000000000000000000000000000000000000000000000000000000072DC72DD72DF72E272E372E472E572E672E7",
  "72EA72EB72F572F672F972FD72FE72FF73007302730473057306730773087309730B730C730D730F731073117312731473187319731A731F7320732373247326",
  "73277328732D732F73307332733373357336733A733B733C733D73407341734273437344734573467347734800007349734A734B734C734E734F735173537354",
  "7355735673587359735A735B735C735D735E735F736173627363736473657366736773687369736A736B736E7370737100000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000073727373737473757376737773787379737A737B",
  "737C737D737F7380738173827383738573867388738A738C738D738F73907392739373947395739773987399739A739C739D739E73A073A173A373A473A573A6",
  "73A773A873AA73AC73AD73B173B473B573B673B873B973BC73BD73BE73BF73C173C373C473C573C673C7000073CB73CC73CE73D273D373D473D573D673D773D8",
  "73DA73DB73DC73DD73DF73E173E273E373E473E673E873EA73EB73EC73EE73EF73F073F173F373F473F573F673F7000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000073F873F973FA73FB73FC73FD73FE73FF740074017402",
  "740474077408740B740C740D740E741174127413741474157416741774187419741C741D741E741F742074217423742474277429742B742D742F743174327437",
  "74387439743A743B743D743E743F744074427443744474457446744774487449744A744B744C744D0000744E744F7450745174527453745474567458745D7460",
  "746174627463746474657466746774687469746A746B746C746E746F7471747274737474747574787479747A0000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000747B747C747D747F748274847485748674887489748A748C",
  "748D748F749174927493749474957496749774987499749A749B749D749F74A074A174A274A374A474A574A674AA74AB74AC74AD74AE74AF74B074B174B274B3",
  "74B474B574B674B774B874B974BB74BC74BD74BE74BF74C074C174C274C374C474C574C674C7000074C874C974CA74CB74CC74CD74CE74CF74D074D174D374D4",
  "74D574D674D774D874D974DA74DB74DD74DF74E174E574E774E874E974EA74EB74EC74ED74F074F174F200000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "000000000000000000000000000000000000000000000000000000000000000000000000000074F374F574F874F974FA74FB74FC74FD74FE7500750175027503",
  "75057506750775087509750A750B750C750E751075127514751575167517751B751D751E7520752175227523752475267527752A752E753475367539753C753D",
  "753F7541754275437544754675477549754A754D755075517552755375557556755775580000755D755E755F75607561756275637564756775687569756B756C",
  "756D756E756F757075717573757575767577757A757B757C757D757E758075817582758475857587000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000075887589758A758C758D758E7590759375957598759B759C759E75A2",
  "75A675A775A875A975AA75AD75B675B775BA75BB75BF75C075C175C675CB75CC75CE75CF75D075D175D375D775D975DA75DC75DD75DF75E075E175E575E975EC",
  "75ED75EE75EF75F275F375F575F675F775F875FA75FB75FD75FE7602760476067607000076087609760B760D760E760F76117612761376147616761A761C761D",
  "761E7621762376277628762C762E762F76317632763676377639763A763B763D7641764276440000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "0000000000000000000000000000000000000000000000000000000000000000000076457646764776487649764A764B764E764F765076517652765376557657",
  "76587659765A765B765D765F766076617662766476657666766776687669766A766C766D766E767076717672767376747675767676777679767A767C767F7680",
  "7681768376857689768A768C768D768F769076927694769576977698769A769B0000769C769D769E769F76A076A176A276A376A576A676A776A876A976AA76AB",
  "76AC76AD76AF76B076B376B576B676B776B876B976BA76BB76BC76BD76BE76C076C176C3554A963F57C3632854CE550954C07691764C853C77EE827E788D7231",
  "9698978D6C285B894FFA630966975CB880FA684880AE660276CE51F9655671AC7FF1888450B2596561CA6FB382AD634C625253ED54277B06516B75A45DF462D4",
  "8DCB9776628A8019575D97387F627238767D67CF767E64464F708D2562DC7A17659173ED642C6273822C9881677F7248626E62CC4F3474E3534A529E7ECA90A6",
  "5E2E6886699C81807ED168D278C5868C9551508D8C2482DE80DE53058912526576C476C776C976CB76CC76D376D576D976DA76DC76DD76DE76E076E176E276E3",
  "76E476E676E776E876E976EA76EB76EC76ED76F076F376F576F676F776FA76FB76FD76FF77007702770377057706770A770C770E770F77107711771277137714",
  "7715771677177718771B771C771D771E77217723772477257727772A772B0000772C772E773077317732773377347739773B773D773E773F7742774477457746",
  "77487749774A774B774C774D774E774F77527753775477557756775777587759775C858496F94FDD582199715B9D62B162A566B48C799C8D7206676F789160B2",
  "535153178F8880CC8D1D94A1500D72C8590760EB711988AB595482EF672C7B285D297EF7752D6CF58E668FF8903C9F3B6BD491197B145F7C78A784D6853D6BD5",
  "6BD96BD65E015E8775F995ED655D5F0A5FC58F9F58C181C2907F965B97AD8FB97F168D2C62414FBF53D8535E8FA88FA98FAB904D68075F6A819888689CD6618B",
  "522B762A5F6C658C6FD26EE85BBE6448517551B067C44E1979C9997C70B3775D775E775F7760776477677769776A776D776E776F777077717772777377747775",
  "777677777778777A777B777C7781778277837786778777887789778A778B778F77907793779477957796779777987799779A779B779C779D779E77A177A377A4",
  "77A677A877AB77AD77AE77AF77B177B277B477B677B777B877B977BA000077BC77BE77C077C177C277C377C477C577C677C777C877C977CA77CB77CC77CE77CF",
  "77D077D177D277D377D477D577D677D877D977DA77DD77DE77DF77E077E177E475C55E7673BB83E064AD62E894B56CE2535A52C3640F94C27B944F2F5E1B8236",
  "8116818A6E246CCA9A736355535C54FA886557E04E0D5E036B657C3F90E8601664E6731C88C16750624D8D22776C8E2991C75F6983DC8521991053C286956B8B",
  "60ED60E8707F82CD82314ED36CA785CF64CD7CD969FD66F9834953957B564FA7518C6D4B5C428E6D63D253C9832C833667E578B4643D5BDF5C945DEE8BE762C6",
  "67F48C7A640063BA8749998B8C177F2094F24EA7961098A4660C731677E677E877EA77EF77F077F177F277F477F577F777F977FA77FB77FC7803780478057806",
  "78077808780A780B780E780F7810781378157819781B781E78207821782278247828782A782B782E782F78317832783378357836783D783F7841784278437844",
  "784678487849784A784B784D784F78517853785478587859785A0000785B785C785E785F7860786178627863786478657866786778687869786F787078717872",
  "787378747875787678787879787A787B787D787E787F7880788178827883573A5C1D5E38957F507F80A05382655E7545553150218D856284949E671D56326F6E",
  "5DE2543570928F66626F64A463A35F7B6F8890F481E38FB05C1866685FF16C8996488D81886C649179F057CE6A59621054484E587A0B60E96F848BDA627F901E",
  "9A8B79E4540375F4630153196C608FDF5F1B9A70803B9F7F4F885C3A8D647FC565A570BD514551B2866B5D075BA062BD916C75748E0C7A2061017B794EC77EF8",
  "77854E1181ED521D51FA6A7153A88E87950496CF6EC19664695A7884788578867888788A788B788F789078927894789578967899789D789E78A078A278A478A6",
  "78A878A978AA78AB78AC78AD78AE78AF78B578B678B778B878BA78BB78BC78BD78BF78C078C278C378C478C678C778C878CC78CD78CE78CF78D178D278D378D6",
  "78D778D878DA78DB78DC78DD78DE78DF78E078E178E278E3000078E478E578E678E778E978EA78EB78ED78EE78EF78F078F178F378F578F678F878F978FB78FC",
  "78FD78FE78FF79007902790379047906790779087909790A790B790C784050A877D7641089E6590463E35DDD7A7F693D4F20823955984E3275AE7A975E625E8A",
  "95EF521B5439708A6376952457826625693F918755076DF37EAF882262337EF075B5832878C196CC8F9E614874F78BCD6B64523A8D506B21806A847156F15306",
  "4ECE4E1B51D17C97918B7C074FC38E7F7BE17A9C64675D1450AC810676017CB96DEC7FE067515B585BF878CB64AE641363AA632B9519642D8FBE7B5476296253",
  "592754466B7950A362345E266B864EE38D37888B5F85902E790D790E790F791079117912791479157916791779187919791A791B791C791D791F792079217922",
  "792379257926792779287929792A792B792C792D792E792F793079317932793379357936793779387939793D793F79427943794479457947794A794B794C794D",
  "794E794F7950795179527954795579587959796179630000796479667969796A796B796C796E79707971797279737974797579767979797B797C797D797E797F",
  "798279837986798779887989798B798C798D798E7990799179926020803D62C54E39535590F863B880C665E66C2E4F4660EE6DE18BDE5F3986CB5F536321515A",
  "83616863520063638E4850125C9B79775BFC52307A3B60BC905376D75FB75F9776848E6C706F767B7B4977AA51F3909358244F4E6EF48FEA654C7B1B72C46DA4",
  "7FDF5AE162B55E95573084827B2C5E1D5F1F90127F1498A063826EC7789870B95178975B57AB75354F4375385E9760E659606DC06BBF788953FC96D551CB5201",
  "6389540A94938C038DCC7239789F87768FED8C0D53E07993799479957996799779987999799B799C799D799E799F79A079A179A279A379A479A579A679A879A9",
  "79AA79AB79AC79AD79AE79AF79B079B179B279B479B579B679B779B879BC79BF79C279C479C579C779C879CA79CC79CE79CF79D079D379D479D679D779D979DA",
  "79DB79DC79DD79DE79E079E179E279E579E879EA000079EC79EE79F179F279F379F479F579F679F779F979FA79FC79FE79FF7A017A047A057A077A087A097A0A",
  "7A0C7A0F7A107A117A127A137A157A167A187A197A1B7A1C4E0176EF53EE948998769F0E952D5B9A8BA24E224E1C51AC846361C252A8680B4F97606B51BB6D1E",
  "515C6296659796618C46901775D890FD77636BD2728A72EC8BFB583577798D4C675C9540809A5EA66E2159927AEF77ED953B6BB565AD7F0E58065151961F5BF9",
  "58A954288E726566987F56E4949D76FE9041638754C6591A593A579B8EB267358DFA8235524160F0581586FE5CE89E454FC4989D8BB95A2560765384627C904F",
  "9102997F6069800C513F80335C1499756D314E8C7A1D7A1F7A217A227A247A257A267A277A287A297A2A7A2B7A2C7A2D7A2E7A2F7A307A317A327A347A357A36",
  "7A387A3A7A3E7A407A417A427A437A447A457A477A487A497A4A7A4B7A4C7A4D7A4E7A4F7A507A527A537A547A557A567A587A597A5A7A5B7A5C7A5D7A5E7A5F",
  "7A607A617A627A637A647A657A667A677A6800007A697A6A7A6B7A6C7A6D7A6E7A6F7A717A727A737A757A7B7A7C7A7D7A7E7A827A857A877A897A8A7A8B7A8C",
  "7A8E7A8F7A907A937A947A997A9A7A9B7A9E7AA17AA28D3053D17F5A7B4F4F104E4F96006CD573D085E95E06756A7FFB6A0A77FE94927E4151E170E653CD8FD4",
  "83038D2972AF996D6CDB574A82B365B980AA623F963259A84EFF8BBF7EBA653E83F2975E556198DE80A5532A8BFD542080BA5E9F6CB88D3982AC915A54296C1B",
  "52067EB7575F711A6C7E7C89594B4EFD5FFF61247CAA4E305C0167AB87025CF0950B98CE75AF70FD902251AF7F1D8BBD594951E44F5B5426592B657780A45B75",
  "627662C28F905E456C1F7B264F0F4FD8670D7AA37AA47AA77AA97AAA7AAB7AAE7AAF7AB07AB17AB27AB47AB57AB67AB77AB87AB97ABA7ABB7ABC7ABD7ABE7AC0",
  "7AC17AC27AC37AC47AC57AC67AC77AC87AC97ACA7ACC7ACD7ACE7ACF7AD07AD17AD27AD37AD47AD57AD77AD87ADA7ADB7ADC7ADD7AE17AE27AE47AE77AE87AE9",
  "7AEA7AEB7AEC7AEE7AF07AF17AF27AF300007AF47AF57AF67AF77AF87AFB7AFC7AFE7B007B017B027B057B077B097B0C7B0D7B0E7B107B127B137B167B177B18",
  "7B1A7B1C7B1D7B1F7B217B227B237B277B297B2D6D6E6DAA798F88B15F17752B629A8F854FEF91DC65A7812F81515E9C81508D74526F89868D4B590D50854ED8",
  "961C723681798D1F5BCC8BA3964459877F1A54905676560E8BE565396982949976D66E895E727518674667D17AFF809D8D76611F79C665628D635188521A94A2",
  "7F38809B7EB25C976E2F67607BD9768B9AD8818F7F947CD5641E95507A3F544A54E56B4C640162089E3D80F3759952729769845B683C86E49601969494EC4E2A",
  "54047ED968398DDF801566F45E9A7FB97B2F7B307B327B347B357B367B377B397B3B7B3D7B3F7B407B417B427B437B447B467B487B4A7B4D7B4E7B537B557B57",
  "7B597B5C7B5E7B5F7B617B637B647B657B667B677B687B697B6A7B6B7B6C7B6D7B6F7B707B737B747B767B787B7A7B7C7B7D7B7F7B817B827B837B847B867B87",
  "7B887B897B8A7B8B7B8C7B8E7B8F00007B917B927B937B967B987B997B9A7B9B7B9E7B9F7BA07BA37BA47BA57BAE7BAF7BB07BB27BB37BB57BB67BB77BB97BBA",
  "7BBB7BBC7BBD7BBE7BBF7BC07BC27BC37BC457C2803F68975DE5653B529F606D9F9A4F9B8EAC516C5BAB5F135DE96C5E62F18D21517194A952FE6C9F82DF72D7",
  "57A267848D2D591F8F9C83C754957B8D4F306CBD5B6459D19F1353E486CA9AA88C3780A16545987E56FA96C7522E74DC52505BE1630289024E5662D0602A68FA",
  "51735B9851A089C27BA199867F5060EF704C8D2F51495E7F901B747089C4572D78455F529F9F95FA8F689B3C8BE17678684267DC8DEA8D35523D8F8A6EDA68CD",
  "950590ED56FD679C88F98FC754C87BC57BC87BC97BCA7BCB7BCD7BCE7BCF7BD07BD27BD47BD57BD67BD77BD87BDB7BDC7BDE7BDF7BE07BE27BE37BE47BE77BE8",
  "7BE97BEB7BEC7BED7BEF7BF07BF27BF37BF47BF57BF67BF87BF97BFA7BFB7BFD7BFF7C007C017C027C037C047C057C067C087C097C0A7C0D7C0E7C107C117C12",
  "7C137C147C157C177C187C1900007C1A7C1B7C1C7C1D7C1E7C207C217C227C237C247C257C287C297C2B7C2C7C2D7C2E7C2F7C307C317C327C337C347C357C36",
  "7C377C397C3A7C3B7C3C7C3D7C3E7C429AB85B696D776C264EA55BB39A87916361A890AF97E9542B6DB55BD251FD558A7F557FF064BC634D65F161BE608D710A",
  "6C576C49592F676D822A58D5568E8C6A6BEB90DD597D801753F76D695475559D837783CF683879BE548C4F55540876D28C8996026CB36DB88D6B89109E648D3A",
  "563F9ED175D55F8872E0606854FC4EA86A2A886160528F7054C470D886799E3F6D2A5B8F5F187EA255894FAF7334543C539A5019540E547C4E4E5FFD745A58F6",
  "846B80E1877472D07CCA6E567C437C447C457C467C477C487C497C4A7C4B7C4C7C4E7C4F7C507C517C527C537C547C557C567C577C587C597C5A7C5B7C5C7C5D",
  "7C5E7C5F7C607C617C627C637C647C657C667C677C687C697C6A7C6B7C6C7C6D7C6E7C6F7C707C717C727C757C767C777C787C797C7A7C7E7C7F7C807C817C82",
  "7C837C847C857C867C8700007C887C8A7C8B7C8C7C8D7C8E7C8F7C907C937C947C967C997C9A7C9B7CA07CA17CA37CA67CA77CA87CA97CAB7CAC7CAD7CAF7CB0",
  "7CB47CB57CB67CB77CB87CBA7CBB5F27864E552C62A44E926CAA623782B154D7534E733E6ED1753B521253168BDD69D05F8A60006DEE574F6B2273AF68538FD8",
  "7F13636260A3552475EA8C6271156DA35BA65E7B8352614C9EC478FA87577C27768751F060F6714C66435E4C604D8C0E707063258F895FBD606286D456DE6BC1",
  "60946167534960E066668D3F79FD4F1A70E96C478BB38BF27ED88364660F5A5A9B426D516DF78C416D3B4F19706B83B7621660D1970D8D27797851FB573E57FA",
  "673A75787A3D79EF7B957CBF7CC07CC27CC37CC47CC67CC97CCB7CCE7CCF7CD07CD17CD27CD37CD47CD87CDA7CDB7CDD7CDE7CE17CE27CE37CE47CE57CE67CE7",
  "7CE97CEA7CEB7CEC7CED7CEE7CF07CF17CF27CF37CF47CF57CF67CF77CF97CFA7CFC7CFD7CFE7CFF7D007D017D027D037D047D057D067D077D087D097D0B7D0C",
  "7D0D7D0E7D0F7D1000007D117D127D137D147D157D167D177D187D197D1A7D1B7D1C7D1D7D1E7D1F7D217D237D247D257D267D287D297D2A7D2C7D2D7D2E7D30",
  "7D317D327D337D347D357D36808C99658FF96FC08BA59E2159EC7EE97F095409678168D88F917C4D96C653CA602575BE6C7253735AC97EA7632451E0810A5DF1",
  "84DF628051805B634F0E796D524260B86D4E5BC45BC28BA18BB065E25FCC964559937EE77EAA560967B759394F735BB652A0835A988A8D3E753294BE50477A3C",
  "4EF767B69A7E5AC16B7C76D1575A5C167B3A95F4714E517C80A9827059787F04832768C067EC78B1787762E363617B804FED526A51CF835069DB92748DF58D31",
  "89C1952E7BAD4EF67D377D387D397D3A7D3B7D3C7D3D7D3E7D3F7D407D417D427D437D447D457D467D477D487D497D4A7D4B7D4C7D4D7D4E7D4F7D507D517D52",
  "7D537D547D557D567D577D587D597D5A7D5B7D5C7D5D7D5E7D5F7D607D617D627D637D647D657D667D677D687D697D6A7D6B7D6C7D6D7D6F7D707D717D727D73",
  "7D747D757D7600007D787D797D7A7D7B7D7C7D7D7D7E7D7F7D807D817D827D837D847D857D867D877D887D897D8A7D8B7D8C7D8D7D8E7D8F7D907D917D927D93",
  "7D947D957D967D977D98506582305251996F6E106E856DA75EFA50F559DC5C066D466C5F7586848B686859568BB253209171964D854969127901712680F64EA4",
  "90CA6D479A845A0756BC640594F077EB4FA5811A72E189D2997A7F347EDE527F655991758F7F8F8353EB7A9663ED63A5768679F888579636622A52AB82826854",
  "67706377776B7AED6D017ED389E359D0621285C982A5754C501F4ECB75A58BEB5C4A5DFE7B4B65A491D14ECA6D25895F7D2795264EC58C288FDB9773664B7981",
  "8FD170EC6D787D997D9A7D9B7D9C7D9D7D9E7D9F7DA07DA17DA27DA37DA47DA57DA77DA87DA97DAA7DAB7DAC7DAD7DAF7DB07DB17DB27DB37DB47DB57DB67DB7",
  "7DB87DB97DBA7DBB7DBC7DBD7DBE7DBF7DC07DC17DC27DC37DC47DC57DC67DC77DC87DC97DCA7DCB7DCC7DCD7DCE7DCF7DD07DD17DD27DD37DD47DD57DD67DD7",
  "7DD87DD900007DDA7DDB7DDC7DDD7DDE7DDF7DE07DE17DE27DE37DE47DE57DE67DE77DE87DE97DEA7DEB7DEC7DED7DEE7DEF7DF07DF17DF27DF37DF47DF57DF6",
  "7DF77DF87DF97DFA5C3D52B283465162830E775B66769CB84EAC60CA7CBE7CB37ECF4E958B66666F988897595883656C955C5F8475C997567ADF7ADE51C070AF",
  "7A9863EA7A767EA0739697ED4E4570784E5D915253A9655165E781FC8205548E5C31759A97A062D872D975BD5C459A7983CA5C40548077E94E3E6CAE805A62D2",
  "636E5DE851778DDD8E1E952F4FF153E560E770AC526763509E435A1F5026773753777EE26485652B628963985014723589C951B38BC07EDD574783CC94A7519B",
  "541B5CFB7DFB7DFC7DFD7DFE7DFF7E007E017E027E037E047E057E067E077E087E097E0A7E0B7E0C7E0D7E0E7E0F7E107E117E127E137E147E157E167E177E18",
  "7E197E1A7E1B7E1C7E1D7E1E7E1F7E207E217E227E237E247E257E267E277E287E297E2A7E2B7E2C7E2D7E2E7E2F7E307E317E327E337E347E357E367E377E38",
  "7E3900007E3A7E3C7E3D7E3E7E3F7E407E427E437E447E457E467E487E497E4A7E4B7E4C7E4D7E4E7E4F7E507E517E527E537E547E557E567E577E587E597E5A",
  "7E5B7E5C7E5D4FCA7AE36D5A90E19A8F55805496536154AF5F0063E9697751EF6168520A582A52D8574E780D770B5EB761777CE0625B62974EA27095800362F7",
  "70E49760577782DB67EF68F578D5989779D158F354B353EF6E34514B523B5BA28BFE80AF554357A660735751542D7A7A60505B5463A762A053E362635BC767AF",
  "54ED7A9F82E691775E9388E4593857AE630E8DE880EF57577B774FA95FEB5BBD6B3E53217B5072C2684677FF773665F751B54E8F76D45CBF7AA58475594E9B41",
  "50807E5E7E5F7E607E617E627E637E647E657E667E677E687E697E6A7E6B7E6C7E6D7E6E7E6F7E707E717E727E737E747E757E767E777E787E797E7A7E7B7E7C",
  "7E7D7E7E7E7F7E807E817E837E847E857E867E877E887E897E8A7E8B7E8C7E8D7E8E7E8F7E907E917E927E937E947E957E967E977E987E997E9A7E9C7E9D7E9E",
  "00007EAE7EB47EBB7EBC7ED67EE47EEC7EF97F0A7F107F1E7F377F397F3B7F3C7F3D7F3E7F3F7F407F417F437F467F477F487F497F4A7F4B7F4C7F4D7F4E7F4F",
  "7F527F53998861276E8357646606634656F062EC62695ED39614578362C955878721814A8FA3556683B167658D5684DD5A6A680F62E67BEE961151706F9C8C30",
  "63FD89C861D27F0670C26EE57405699472FC5ECA90CE67176D6A635E52B3726280014F6C59E5916A70D96D9D52D24E5096F7956D857E78CA7D2F5121579264C2",
  "808B7C7B6CEA68F1695E51B7539868A872819ECE7BF172F879BB6F137406674E91CC9CA4793C83898354540F68174E3D538952B1783E5386522950884F8B4FD0",
  "7F567F597F5B7F5C7F5D7F5E7F607F637F647F657F667F677F6B7F6C7F6D7F6F7F707F737F757F767F777F787F7A7F7B7F7C7F7D7F7F7F807F827F837F847F85",
  "7F867F877F887F897F8B7F8D7F8F7F907F917F927F937F957F967F977F987F997F9B7F9C7FA07FA27FA37FA57FA67FA87FA97FAA7FAB7FAC7FAD7FAE7FB10000",
  "7FB37FB47FB57FB67FB77FBA7FBB7FBE7FC07FC27FC37FC47FC67FC77FC87FC97FCB7FCD7FCF7FD07FD17FD27FD37FD67FD77FD97FDA7FDB7FDC7FDD7FDE7FE2",
  "7FE375E27ACB7C926CA596B6529B748354E94FE9805483B28FDE95705EC9601C6D9F5E18655B813894FE604B70BC7EC37CAE51C968817CB1826F4E248F8691CF",
  "667E4EAE8C0564A9804A50DA759771CE5BE58FBD6F664E86648295635ED66599521788C270C852A3730E7433679778F797164E3490BB9CDE6DCB51DB8D41541D",
  "62CE73B283F196F69F8494C34F367F9A51CC707596755CAD988653E64EE46E9C740969B4786B998F7559521876246D4167F3516D9F99804B54997B3C7ABF7FE4",
  "7FE77FE87FEA7FEB7FEC7FED7FEF7FF27FF47FF57FF67FF77FF87FF97FFA7FFD7FFE7FFF8002800780088009800A800E800F80118013801A801B801D801E801F",
  "802180238024802B802C802D802E802F8030803280348039803A803C803E8040804180448045804780488049804E804F80508051805380558056805700008059",
  "805B805C805D805E805F806080618062806380648065806680678068806B806C806D806E806F807080728073807480758076807780788079807A807B807C807D",
  "9686578462E29647697C5A0464027BD36F0F964B82A6536298855E90708963B35364864F9C819E93788C97328DEF8D429E7F6F5E79845F559646622E9A745415",
  "94DD4FA365C55C655C617F1586516C2F5F8B73876EE47EFF5CE6631B5B6A6EE653754E7163A0756562A18F6E4F264ED16CA67EB68BBA841D87BA7F57903B9523",
  "7BA99AA188F8843D6D1B9A867EDC59889EBB739B780186829A6C9A82561B541757CB4E709EA653568FC881097792999286EE6EE1851366FC61626F2B807E8081",
  "808280858088808A808D808E808F8090809180928094809580978099809E80A380A680A780A880AC80B080B380B580B680B880B980BB80C580C780C880C980CA",
  "80CB80CF80D080D180D280D380D480D580D880DF80E080E280E380E680EE80F580F780F980FB80FE80FF8100810181038104810581078108810B0000810C8115",
  "81178119811B811C811D811F8120812181228123812481258126812781288129812A812B812D812E813081338134813581378139813A813B813C813D813F8C29",
  "8292832B76F26C135FD983BD732B8305951A6BDB77DB94C6536F830251925E3D8C8C8D384E4873AB679A68859176970971646CA177095A9295416BCF7F8E6627",
  "5BD059B95A9A95E895F74EEC840C84996AAC76DF9530731B68A65B5F772F919A97617CDC8FF78C1C5F257C7379D889C56CCC871C5BC65E4268C977207EF55195",
  "514D52C95A297F05976282D763CF778485D079D26E3A5E9959998511706D6C1162BF76BF654F60AF95FD660E879F9E2394ED540D547D8C2C6478814081418142",
  "81438144814581478149814D814E814F8152815681578158815B815C815D815E815F816181628163816481668168816A816B816C816F81728173817581768177",
  "81788181818381848185818681878189818B818C818D818E81908192819381948195819681978199819A819E819F81A081A181A281A481A5000081A781A981AB",
  "81AC81AD81AE81AF81B081B181B281B481B581B681B781B881B981BC81BD81BE81BF81C481C581C781C881C981CB81CD81CE81CF81D081D181D281D364798611",
  "6A21819C78E864699B5462B9672B83AB58A89ED86CAB6F205BDE964C8C0B725F67D062C772614EA959C66BCD589366AE5E5552DF6155672876EE776672677A46",
  "62FF54EA545094A090A35A1C7EB36C164E435976801059485357753796BE56CA63208111607C95F96DD65462998151855AE980FD59AE9713502A6CE55C3C62DF",
  "4F60533F817B90066EBA852B62C85E7478BE64B5637B5FF55A18917F9E1F5C3F634F80425B7D556E954A954D6D8560A867E072DE51DD5B8181D481D581D681D7",
  "81D881D981DA81DB81DC81DD81DE81DF81E081E181E281E481E581E681E881E981EB81EE81EF81F081F181F281F581F681F781F881F981FA81FD81FF82038207",
  "82088209820A820B820E820F8211821382158216821782188219821A821D822082248225822682278229822E8232823A823C823D823F00008240824182428243",
  "824582468248824A824C824D824E825082518252825382548255825682578259825B825C825D825E82608261826282638264826582668267826962E76CDE725B",
  "626D94AE7EBD81136D53519C5F04597452AA6012597366968650759F632A61E67CEF8BFA54E66B279E256BB485D5545550766CA4556A8DB4722C5E1560157436",
  "62CD6392724C5F986E436D3E65006F5876D878D076FC7554522453DB4E535E9E65C1802A80D6629B5486522870AE888D8DD16CE1547880DA57F988F48D54966A",
  "914D4F696C9B55B776C6783062A870F96F8E5F6D84EC68DA787C7BF781A8670B9E4F636778B0576F78129739627962AB528874356BD7826A826B826C826D8271",
  "8275827682778278827B827C8280828182838285828682878289828C82908293829482958296829A829B829E82A082A282A382A782B282B582B682BA82BB82BC",
  "82BF82C082C282C382C582C682C982D082D682D982DA82DD82E282E782E882E982EA82EC82ED82EE82F082F282F382F582F682F8000082FA82FC82FD82FE82FF",
  "8300830A830B830D831083128313831683188319831D831E831F83208321832283238324832583268329832A832E833083328337833B833D5564813E75B276AE",
  "533975DE50FB5C418B6C7BC7504F72479A9798D86F0274E27968648777A562FC98918D2B54C180584E52576A82F9840D5E7351ED74F68BC45C4F57616CFC9887",
  "5A4678349B448FEB7C955256625194FA4EC68386846183E984B257D467345703666E6D668C3166DD7011671F6B3A6816621A59BB4E0351C46F0667D26C8F5176",
  "68CB59476B6775665D0E81109F5065D7794879419A918D775C824E5E4F01542F5951780C56686C148FC45F036C7D6CE38BAB6390833E833F8341834283448345",
  "8348834A834B834C834D834E835383558356835783588359835D836283708371837283738374837583768379837A837E837F8380838183828383838483878388",
  "838A838B838C838D838F8390839183948395839683978399839A839D839F83A183A283A383A483A583A683A783AC83AD83AE000083AF83B583BB83BE83BF83C2",
  "83C383C483C683C883C983CB83CD83CE83D083D183D283D383D583D783D983DA83DB83DE83E283E383E483E683E783E883EB83EC83ED60706D3D72756266948E",
  "94C553438FC17B7E4EDF8C264E7E9ED494B194B3524D6F5C90636D458C3458115D4C6B206B4967AA545B81547F8C589985375F3A62A26A479539657260846865",
  "77A74E544FA85DE7979864AC7FD85CED4FCF7A8D520783044E14602F7A8394A64FB54EB279E6743452E482B964D279BD5BDD6C8197528F7B6C22503E537F6E05",
  "64CE66746C3060C598778BF75E86743C7A7779CB4E1890B174036C4256DA914B6CC58D8B533A86C666F28EAF5C489A716E2083EE83EF83F383F483F583F683F7",
  "83FA83FB83FC83FE83FF840084028405840784088409840A84108412841384148415841684178419841A841B841E841F84208421842284238429842A842B842C",
  "842D842E842F84308432843384348435843684378439843A843B843E843F8440844184428443844484458447844884490000844A844B844C844D844E844F8450",
  "845284538454845584568458845D845E845F8460846284648465846684678468846A846E846F84708472847484778479847B847C53D65A369F8B8DA353BB5708",
  "98A76743919B6CC9516875CA62F372AC5238529D7F3A7094763853749E4A69B7786E96C088D97FA4713671C3518967D374E458E4651856B78BA9997662707ED5",
  "60F970ED58EC4EC14EBA5FCD97E74EFB8BA45203598A7EAB62544ECD65E5620E833884C98363878D71946EB65BB97ED2519763C967D480898339881551125B7A",
  "59828FB14E736C5D516589258F6F962E854A745E951095F06DA682E55F3164926D128428816E9CC3585E8D5B4E0953C1847D847E847F84808481848384848485",
  "8486848A848D848F84908491849284938494849584968498849A849B849D849E849F84A084A284A384A484A584A684A784A884A984AA84AB84AC84AD84AE84B0",
  "84B184B384B584B684B784BB84BC84BE84C084C284C384C584C684C784C884CB84CC84CE84CF84D284D484D584D7000084D884D984DA84DB84DC84DE84E184E2",
  "84E484E784E884E984EA84EB84ED84EE84EF84F184F284F384F484F584F684F784F884F984FA84FB84FD84FE8500850185024F1E6563685155D34E2764149A9A",
  "626B5AC2745F82726DA968EE50E7838E7802674052396C997EB150BB5565715E7B5B665273CA82EB67495C715220717D886B95EA965564C58D6181B355846C55",
  "62477F2E58924F2455468D4F664C4E0A5C1A88F368A2634E7A0D70E7828D52FA97F65C1154E890B57ECD59628D4A86C7820C820D8D6664445C0461516D89793E",
  "8BBE78377533547B4F388EAB6DF15A207EC5795E6C885BA15A76751A80BE614E6E1758F0751F7525727253477EF38503850485058506850785088509850A850B",
  "850D850E850F8510851285148515851685188519851B851C851D851E852085228523852485258526852785288529852A852D852E852F85308531853285338534",
  "85358536853E853F8540854185428544854585468547854B854C854D854E854F855085518552855385548555000085578558855A855B855C855D855F85608561",
  "856285638565856685678569856A856B856C856D856E856F8570857185738575857685778578857C857D857F85808581770176DB526980DC57235E08593172EE",
  "65BD6E7F8BD75C388671534177F362FE65F64EC098DF86805B9E8BC653F277E24F7F5C4E9A7659CB5F0F793A58EB4E1667FF4E8B62ED8A93901D52BF662F55DC",
  "566C90024ED54F8D91CA99706C0F5E0260435BA489C68BD56536624B99965B885BFF6388552E53D77626517D852C67A268B36B8A62928F9353D482126DD1758F",
  "4E668D4E5B70719F85AF669166D97F7287009ECD9F205C5E672F8FF06811675F620D7AD658855EB665706F3185828583858685888589858A858B858C858D858E",
  "8590859185928593859485958596859785988599859A859D859E859F85A085A185A285A385A585A685A785A985AB85AC85AD85B185B285B385B485B585B685B8",
  "85BA85BB85BC85BD85BE85BF85C085C285C385C485C585C685C785C885CA85CB85CC85CD85CE85D185D2000085D485D685D785D885D985DA85DB85DD85DE85DF",
  "85E085E185E285E385E585E685E785E885EA85EB85EC85ED85EE85EF85F085F185F285F385F485F585F685F785F860555237800D6454887075295E05681362F4",
  "971C53CC723D8C016C3477617A0E542E77AC987A821C8BF47855671470C165AF64955636601D79C153F84E1D6B7B80865BFA55E356DB4F3A4F3C99725DF3677E",
  "80386002988290015B8B8BBC8BF5641C825864DE55FD82CF91654FD77D20901F7C9F50F358516EAF5BBF8BC980839178849C7B97867D968B968F7EE59AD3788E",
  "5C817A57904296A7795F5B59635F7B0B84D168AD55067F2974107D2295016240584C4ED65B835979585485F985FA85FC85FD85FE860086018602860386048606",
  "860786088609860A860B860C860D860E860F86108612861386148615861786188619861A861B861C861D861E861F86208621862286238624862586268628862A",
  "862B862C862D862E862F863086318632863386348635863686378639863A863B863D863E863F86400000864186428643864486458646864786488649864A864B",
  "864C8652865386558656865786588659865B865C865D865F866086618663866486658666866786688669866A736D631E8E4B8E0F80CE82D462AC53F06CF0915E",
  "592A60016C70574D644A8D2A762B6EE9575B6A8075F06F6D8C2D8C0857666BEF889278B363A253F970AD6C645858642A580268E0819B55107CD650188EBA6DCC",
  "8D9F70EB638F6D9B6ED47EE68404684390036DD896768BA85957727985E4817E75BC8A8A68AF52548E22951163D098988E44557C4F5366FF568F60D56D955243",
  "5C4959296DFB586B7530751C606C82148146631167618FE2773A8DF38D3494C15E165385542C70C3866D866F8670867286738674867586768677867886838684",
  "86858686868786888689868E868F86908691869286948696869786988699869A869B869E869F86A086A186A286A586A686AB86AD86AE86B286B386B786B886B9",
  "86BB86BC86BD86BE86BF86C186C286C386C586C886CC86CD86D286D386D586D686D786DA86DC000086DD86E086E186E286E386E586E686E786E886EA86EB86EC",
  "86EF86F586F686F786FA86FB86FC86FD86FF8701870487058706870B870C870E870F87108711871487166C405EF7505C4EAD5EAD633A8247901A6850916E77B3",
  "540C94DC5F647AE5687663457B527EDF75DB507762955934900F51F879C37A8156FE5F9290146D825C60571F541051546E4D56E263A89893817F8715892A9000",
  "541E5C6F81C062D6625881319E3596409A6E9A7C692D59A562D3553E631654C786D96D3C5A0374E6889C6B6A59168C4C5F2F6E7E73A9987D4E3870F75B8C7897",
  "633D665A769660CB5B9B5A494E0781556C6A738B4EA167897F515F8065FA671B5FD859845A018719871B871D871F87208724872687278728872A872B872C872D",
  "872F8730873287338735873687388739873A873C873D8740874187428743874487458746874A874B874D874F8750875187528754875587568758875A875B875C",
  "875D875E875F876187628766876787688769876A876B876C876D876F87718772877387750000877787788779877A877F878087818784878687878789878A878C",
  "878E878F87908791879287948795879687988799879A879B879C879D879E87A087A187A287A387A45DCD5FAE537197E68FDD684556F4552F60DF4E3A6F4D7EF4",
  "82C7840E59D44F1F4F2A5C3E7EAC672A851A5473754F80C355829B4F4F4D6E2D8C135C096170536B761F6E29868A658795FB7EB9543B7A337D0A95EE55E17FC1",
  "74EE631D87176DA17A9D621165A1536763E16C835DEB545C94A84E4C6C618BEC5C4B65E0829C68A7543E54346BCB6B664E9463425348821E4F0D4FAE575E620A",
  "96FE6664726952FF52A1609F8BEF661471996790897F785277FD6670563B54389521727A87A587A687A787A987AA87AE87B087B187B287B487B687B787B887B9",
  "87BB87BC87BE87BF87C187C287C387C487C587C787C887C987CC87CD87CE87CF87D087D487D587D687D787D887D987DA87DC87DD87DE87DF87E187E287E387E4",
  "87E687E787E887E987EB87EC87ED87EF87F087F187F287F387F487F587F687F787F8000087FA87FB87FC87FD87FF880088018802880488058806880788088809",
  "880B880C880D880E880F8810881188128814881788188819881A881C881D881E881F882088237A00606F5E0C6089819D591560DC718470EF6EAA6C5072806A84",
  "88AD5E2D4E605AB3559C94E36D177CFB9699620F7EC6778E867E5323971E8F9666875CE14FA072ED4E0B53A6590F54136380952851484ED99C9C7EA454B88D24",
  "8854823795F26D8E5F265ACC663E966973B0732E53BF817A99857FA15BAA967796507EBF76F853A2957699997BB189446E584E617FD479658BE660F354CD4EAB",
  "98795DF76A6150CF54118C618427785D9704524A54EE56A395006D885BB56DC66653882488258826882788288829882A882B882C882D882E882F883088318833",
  "88348835883688378838883A883B883D883E883F8841884288438846884788488849884A884B884E884F8850885188528853885588568858885A885B885C885D",
  "885E885F886088668867886A886D886F8871887388748875887688788879887A0000887B887C88808883888688878889888A888C888E888F8890889188938894",
  "8895889788988899889A889B889D889E889F88A088A188A388A588A688A788A888A988AA5C0F5B5D6821809655787B11654869544E9B6B47874E978B534F631F",
  "643A90AA659C80C18C10519968B0537887F961C86CC46CFB8C225C5185AA82AF950C6B238F9B65B05FFB5FC34FE18845661F8165732960FA51745211578B5F62",
  "90A2884C91925E78674F602759D3514451F680F853086C7996C4718A4F114FEE7F9E673D55C5950879C088967EE3589F620C9700865A5618987B5F908BB884C4",
  "915753D965ED5E8F755C60647D6E5A7F7EEA7EED8F6955A75BA360AC65CB738488AC88AE88AF88B088B288B388B488B588B688B888B988BA88BB88BD88BE88BF",
  "88C088C388C488C788C888CA88CB88CC88CD88CF88D088D188D388D688D788DA88DB88DC88DD88DE88E088E188E688E788E988EA88EB88EC88ED88EE88EF88F2",
  "88F588F688F788FA88FB88FD88FF8900890189038904890589068907890800008909890B890C890D890E890F891189148915891689178918891C891D891E891F",
  "89208922892389248926892789288929892C892D892E892F893189328933893589379009766377297EDA9774859B5B667A7496EA884052CB718F5FAA65EC8BE2",
  "5BFB9A6F5DE16B896C5B8BAD8BAF900A8FC5538B62BC9E269E2D54404E2B82BD7259869C5D1688596DAF96C554D14E9A8BB6710954BD960970DF6DF976D04E25",
  "781487125CA95EF68A00989C960E708E6CBF594463A9773C884D6F148273583071D5538C781A96C155015F6671305BB48C1A9A8C6B83592E9E2F79E76768626C",
  "4F6F75A17F8A6D0B96336C274EF075D2517B68376F3E908081705996747689388939893A893B893C893D893E893F89408942894389458946894789488949894A",
  "894B894C894D894E894F8950895189528953895489558956895789588959895A895B895C895D896089618962896389648965896789688969896A896B896C896D",
  "896E896F8970897189728973897489758976897789788979897A897C0000897D897E8980898289848985898789888989898A898B898C898D898E898F89908991",
  "89928993899489958996899789988999899A899B899C899D899E899F89A089A164475C2790657A918C2359DA54AC8200836F898180006930564E8036723791CE",
  "51B64E5F987563964E1A53F666F3814B591C6DB24E0058F9533B63D694F14F9D4F0A886398905937905779FB4EEA80F075916C825B9C59E85F5D69058681501A",
  "5DF24E5977E34EE5827A6291661390915C794EBF5F7981C69038808475AB4EA688D4610F6BC55FC64E4976CA6EA28BE38BAE8C0A8BD15F027FFC7FCC7ECE8335",
  "836B56E06BB797F3963459FB541F94F66DEB5BC5996E5C395F15969089A289A389A489A589A689A789A889A989AA89AB89AC89AD89AE89AF89B089B189B289B3",
  "89B489B589B689B789B889B989BA89BB89BC89BD89BE89BF89C089C389CD89D389D489D589D789D889D989DB89DD89DF89E089E189E289E489E789E889E989EA",
  "89EC89ED89EE89F089F189F289F489F589F689F789F889F989FA000089FB89FC89FD89FE89FF8A018A028A038A048A058A068A088A098A0A8A0B8A0C8A0D8A0E",
  "8A0F8A108A118A128A138A148A158A168A178A188A198A1A8A1B8A1C8A1D537082F16A315A749E705E947F2883B984248425836787478FCE8D6276C85F719896",
  "786C662054DF62E54F6381C375C85EB896CD8E0A86F9548F6CF36D8C6C38607F52C775285E7D4F1860A05FE75C24753190AE94C072B96CB96E389149670953CB",
  "53F34F5191C98BF153C85E7C8FC26DE44E8E76C26986865E611A82064F594FDE903E9C7C61096E1D6E1496854E885A3196E84E0E5C7F79B95B878BED7FBD7389",
  "57DF828B90C15401904755BB5CEA5FA161086B3272F180B28A898A1E8A1F8A208A218A228A238A248A258A268A278A288A298A2A8A2B8A2C8A2D8A2E8A2F8A30",
  "8A318A328A338A348A358A368A378A388A398A3A8A3B8A3C8A3D8A3F8A408A418A428A438A448A458A468A478A498A4A8A4B8A4C8A4D8A4E8A4F8A508A518A52",
  "8A538A548A558A568A578A588A598A5A8A5B8A5C8A5D8A5E00008A5F8A608A618A628A638A648A658A668A678A688A698A6A8A6B8A6C8A6D8A6E8A6F8A708A71",
  "8A728A738A748A758A768A778A788A7A8A7B8A7C8A7D8A7E8A7F8A806D745BD388D598848C6B9A6D9E336E0A51A4514357A38881539F63F48F9556ED54585706",
  "733F6E907F188FDC82D1613F6028966266F07EA68D8A8DC394A55CB37CA4670860A6960580184E9190E75300966851418FD08574915D665597F55B55531D7838",
  "6742683D54C9707E5BB08F7D518D572854B1651266828D5E8D43810F846C906D7CDF51FF85FB67A365E96FA186A48E81566A90207682707671E58D2362E95219",
  "6CFD8D3C600E589E618E66FE8D60624E55B36E23672D8F678A818A828A838A848A858A868A878A888A8B8A8C8A8D8A8E8A8F8A908A918A928A948A958A968A97",
  "8A988A998A9A8A9B8A9C8A9D8A9E8A9F8AA08AA18AA28AA38AA48AA58AA68AA78AA88AA98AAA8AAB8AAC8AAD8AAE8AAF8AB08AB18AB28AB38AB48AB58AB68AB7",
  "8AB88AB98ABA8ABB8ABC8ABD8ABE8ABF8AC08AC18AC200008AC38AC48AC58AC68AC78AC88AC98ACA8ACB8ACC8ACD8ACE8ACF8AD08AD18AD28AD38AD48AD58AD6",
  "8AD78AD88AD98ADA8ADB8ADC8ADD8ADE8ADF8AE08AE18AE28AE394E195F87728680569A8548B4E4D70B88BC86458658B5B857A84503A5BE877BB6BE18A797C98",
  "6CBE76CF65A98F975D2D5C5586386808536062187AD96E5B7EFD6A1F7AE05F706F335F20638C6DA867564E085E108D264ED780C07634969C62DB662D627E6CBC",
  "8D7571677F695146808753EC906E629854F286F08F998005951785178FD96D5973CD659F771F7504782781FB8D1E94884FA6679575B98BCA9707632F95479635",
  "84B8632377415F8172F04E896014657462EF6B63653F8AE48AE58AE68AE78AE88AE98AEA8AEB8AEC8AED8AEE8AEF8AF08AF18AF28AF38AF48AF58AF68AF78AF8",
  "8AF98AFA8AFB8AFC8AFD8AFE8AFF8B008B018B028B038B048B058B068B088B098B0A8B0B8B0C8B0D8B0E8B0F8B108B118B128B138B148B158B168B178B188B19",
  "8B1A8B1B8B1C8B1D8B1E8B1F8B208B218B228B2300008B248B258B278B288B298B2A8B2B8B2C8B2D8B2E8B2F8B308B318B328B338B348B358B368B378B388B39",
  "8B3A8B3B8B3C8B3D8B3E8B3F8B408B418B428B438B448B455E2775C790D18BC1829D679D652F5431871877E580A281026C414E4B7EC7804C76F4690D6B966267",
  "503C4F84574063076B628DBE53EA65E87EB85FD7631A63B781F381F47F6E5E1C5CD95236667A79E97A1A8D28709975D46EDE6CBB7A924E2D76C55FE0949F8877",
  "7EC879CD80BF91CD4EF24F17821F54685DDE6D328BCC7CA58F7480985E1A549276B15B99663C9AA473E0682A86DB6731732A8BF88BDB90107AF970DB716E62C4",
  "77A956314E3B845767F152A986C08D2E94F87B518B468B478B488B498B4A8B4B8B4C8B4D8B4E8B4F8B508B518B528B538B548B558B568B578B588B598B5A8B5B",
  "8B5C8B5D8B5E8B5F8B608B618B628B638B648B658B678B688B698B6A8B6B8B6D8B6E8B6F8B708B718B728B738B748B758B768B778B788B798B7A8B7B8B7C8B7D",
  "8B7E8B7F8B808B818B828B838B848B858B8600008B878B888B898B8A8B8B8B8C8B8D8B8E8B8F8B908B918B928B938B948B958B968B978B988B998B9A8B9B8B9C",
  "8B9D8B9E8B9F8BAC8BB18BBB8BC78BD08BEA8C098C1E4F4F6CE8795D9A7B6293722A62FD4E1378168F6C64B08D5A7BC668695E8488C55986649E58EE72B6690E",
  "95258FFD8D5857607F008C0651C6634962D95353684C74228301914C55447740707C6D4A517954A88D4459FF6ECB6DC45B5C7D2B4ED47C7D6ED35B5081EA6E0D",
  "5B579B0368D58E2A5B977EFC603B7EB590B98D70594F63CD79DF8DB3535265CF79568BC5963B7EC494BB7E825634918967007F6A5C0A907566285DE64F5067DE",
  "505A4F5C57505EA7000000000000000000008C388C398C3A8C3B8C3C8C3D8C3E8C3F8C408C428C438C448C458C488C4A8C4B8C4D8C4E8C4F8C508C518C528C53",
  "8C548C568C578C588C598C5B8C5C8C5D8C5E8C5F8C608C638C648C658C668C678C688C698C6C8C6D8C6E8C6F8C708C718C728C748C758C768C778C7B8C7C8C7D",
  "8C7E8C7F8C808C818C838C848C868C8700008C888C8B8C8D8C8E8C8F8C908C918C928C938C958C968C978C998C9A8C9B8C9C8C9D8C9E8C9F8CA08CA18CA28CA3",
  "8CA48CA58CA68CA78CA88CA98CAA8CAB8CAC8CAD4E8D4E0C51404E105EFF53454E154E984E1E9B325B6C56694E2879BA4E3F53154E47592D723B536E6C1056DF",
  "80E499976BD3777E9F174E364E9F9F104E5C4E694E9382885B5B556C560F4EC4538D539D53A353A553AE97658D5D531A53F55326532E533E8D5C536653635202",
  "5208520E522D5233523F5240524C525E5261525C84AF527D528252815290529351827F544EBB4EC34EC94EC24EE84EE14EEB4EDE4F1B4EF34F224F644EF54F25",
  "4F274F094F2B4F5E4F6765384F5A4F5D8CAE8CAF8CB08CB18CB28CB38CB48CB58CB68CB78CB88CB98CBA8CBB8CBC8CBD8CBE8CBF8CC08CC18CC28CC38CC48CC5",
  "8CC68CC78CC88CC98CCA8CCB8CCC8CCD8CCE8CCF8CD08CD18CD28CD38CD48CD58CD68CD78CD88CD98CDA8CDB8CDC8CDD8CDE8CDF8CE08CE18CE28CE38CE48CE5",
  "8CE68CE78CE88CE98CEA8CEB8CEC00008CED8CEE8CEF8CF08CF18CF28CF38CF48CF58CF68CF78CF88CF98CFA8CFB8CFC8CFD8CFE8CFF8D008D018D028D038D04",
  "8D058D068D078D088D098D0A8D0B8D0C8D0D4F5F4F574F324F3D4F764F744F914F894F834F8F4F7E4F7B4FAA4F7C4FAC4F944FE64FE84FEA4FC54FDA4FE34FDC",
  "4FD14FDF4FF85029504C4FF3502C500F502E502D4FFE501C500C50255028507E504350555048504E506C507B50A550A750A950BA50D6510650ED50EC50E650EE",
  "5107510B4EDD6C3D4F584F654FCE9FA06C467C74516E5DFD9EC999985181591452F9530D8A07531051EB591951554EA051564EB3886E88A44EB5811488D27980",
  "5B3488037FB851AB51B151BD51BC8D0E8D0F8D108D118D128D138D148D158D168D178D188D198D1A8D1B8D1C8D208D518D528D578D5F8D658D688D698D6A8D6C",
  "8D6E8D6F8D718D728D788D798D7A8D7B8D7C8D7D8D7E8D7F8D808D828D838D868D878D888D898D8C8D8D8D8E8D8F8D908D928D938D958D968D978D988D998D9A",
  "8D9B8D9C8D9D8D9E8DA08DA100008DA28DA48DA58DA68DA78DA88DA98DAA8DAB8DAC8DAD8DAE8DAF8DB08DB28DB68DB78DB98DBB8DBD8DC08DC18DC28DC58DC7",
  "8DC88DC98DCA8DCD8DD08DD28DD38DD451C7519651A251A58BA08BA68BA78BAA8BB48BB58BB78BC28BC38BCB8BCF8BCE8BD28BD38BD48BD68BD88BD98BDC8BDF",
  "8BE08BE48BE88BE98BEE8BF08BF38BF68BF98BFC8BFF8C008C028C048C078C0C8C0F8C118C128C148C158C168C198C1B8C188C1D8C1F8C208C218C258C278C2A",
  "8C2B8C2E8C2F8C328C338C358C365369537A961D962296219631962A963D963C964296499654965F9667966C967296749688968D969796B09097909B909D9099",
  "90AC90A190B490B390B690BA8DD58DD88DD98DDC8DE08DE18DE28DE58DE68DE78DE98DED8DEE8DF08DF18DF28DF48DF68DFC8DFE8DFF8E008E018E028E038E04",
  "8E068E078E088E0B8E0D8E0E8E108E118E128E138E158E168E178E188E198E1A8E1B8E1C8E208E218E248E258E268E278E288E2B8E2D8E308E328E338E348E36",
  "8E378E388E3B8E3C8E3E00008E3F8E438E458E468E4C8E4D8E4E8E4F8E508E538E548E558E568E578E588E5A8E5B8E5C8E5D8E5E8E5F8E608E618E628E638E64",
  "8E658E678E688E6A8E6B8E6E8E7190B890B090CF90C590BE90D090C490C790D390E690E290DC90D790DB90EB90EF90FE91049122911E91239131912F91399143",
  "9146520D594252A252AC52AD52BE54FF52D052D652F053DF71EE77CD5EF451F551FC9B2F53B65F01755A5DEF574C57A957A1587E58BC58C558D15729572C572A",
  "57335739572E572F575C573B574257695785576B5786577C577B5768576D5776577357AD57A4578C57B257CF57A757B4579357A057D557D857DA57D957D257B8",
  "57F457EF57F857E457DD8E738E758E778E788E798E7A8E7B8E7D8E7E8E808E828E838E848E868E888E898E8A8E8B8E8C8E8D8E8E8E918E928E938E958E968E97",
  "8E988E998E9A8E9B8E9D8E9F8EA08EA18EA28EA38EA48EA58EA68EA78EA88EA98EAA8EAD8EAE8EB08EB18EB38EB48EB58EB68EB78EB88EB98EBB8EBC8EBD8EBE",
  "8EBF8EC08EC18EC200008EC38EC48EC58EC68EC78EC88EC98ECA8ECB8ECC8ECD8ECF8ED08ED18ED28ED38ED48ED58ED68ED78ED88ED98EDA8EDB8EDC8EDD8EDE",
  "8EDF8EE08EE18EE28EE38EE4580B580D57FD57ED5800581E5819584458205865586C58815889589A588099A89F1961FF8279827D827F828F828A82A88284828E",
  "82918297829982AB82B882BE82B082C882CA82E3829882B782AE82CB82CC82C182A982B482A182AA829F82C482CE82A482E1830982F782E4830F830782DC82F4",
  "82D282D8830C82FB82D38311831A83068314831582E082D5831C8351835B835C83088392833C83348331839B835E832F834F83478343835F834083178360832D",
  "833A8333836683658EE58EE68EE78EE88EE98EEA8EEB8EEC8EED8EEE8EEF8EF08EF18EF28EF38EF48EF58EF68EF78EF88EF98EFA8EFB8EFC8EFD8EFE8EFF8F00",
  "8F018F028F038F048F058F068F078F088F098F0A8F0B8F0C8F0D8F0E8F0F8F108F118F128F138F148F158F168F178F188F198F1A8F1B8F1C8F1D8F1E8F1F8F20",
  "8F218F228F2300008F248F258F268F278F288F298F2A8F2B8F2C8F2D8F2E8F2F8F308F318F328F338F348F358F368F378F388F398F3A8F3B8F3C8F3D8F3E8F3F",
  "8F408F418F428F438F448368831B8369836C836A836D836E83B0837883B383B483A083AA8393839C8385837C83B683A9837D83B8837B8398839E83A883BA83BC",
  "83C1840183E583D858078418840B83DD83FD83D6841C84388411840683D483DF840F840383F883F983EA83C583C0842683F083E1845C8451845A845984738487",
  "8488847A84898478843C844684698476848C848E8431846D84C184CD84D084E684BD84D384CA84BF84BA84E084A184B984B4849784E584E3850C750D853884F0",
  "8539851F853A8F458F468F478F488F498F4A8F4B8F4C8F4D8F4E8F4F8F508F518F528F538F548F558F568F578F588F598F5A8F5B8F5C8F5D8F5E8F5F8F608F61",
  "8F628F638F648F658F6A8F808F8C8F928F9D8FA08FA18FA28FA48FA58FA68FA78FAA8FAC8FAD8FAE8FAF8FB28FB38FB48FB58FB78FB88FBA8FBB8FBC8FBF8FC0",
  "8FC38FC600008FC98FCA8FCB8FCC8FCD8FCF8FD28FD68FD78FDA8FE08FE18FE38FE78FEC8FEF8FF18FF28FF48FF58FF68FFA8FFB8FFC8FFE8FFF90079008900C",
  "900E9013901590188556853B84FF84FC8559854885688564855E857A77A285438572857B85A485A88587858F857985AE859C858585B985B785B085D385C185DC",
  "85FF8627860586298616863C5EFE5F08593C594180375955595A5958530F5C225C255C2C5C34624C626A629F62BB62CA62DA62D762EE632262F66339634B6343",
  "63AD63F66371637A638E63B4636D63AC638A636963AE63BC63F263F863E063FF63C463DE63CE645263C663BE64456441640B641B6420640C64266421645E6484",
  "646D64969019901C902390249025902790289029902A902B902C9030903190329033903490379039903A903D903F904090439045904690489049904A904B904C",
  "904E9054905590569059905A905C905D905E905F906090619064906690679069906A906B906C906F90709071907290739076907790789079907A907B907C907E",
  "9081000090849085908690879089908A908C908D908E908F90909092909490969098909A909C909E909F90A090A490A590A790A890A990AB90AD90B290B790BC",
  "90BD90BF90C0647A64B764B8649964BA64C064D064D764E464E265096525652E5F0B5FD275195F11535F53F153FD53E953E853FB541254165406544B54525453",
  "5454545654435421545754595423543254825494547754715464549A549B548454765466549D54D054AD54C254B454D254A754A654D354D4547254A354D554BB",
  "54BF54CC54D954DA54DC54A954AA54A454DD54CF54DE551B54E7552054FD551454F355225523550F55115527552A5567558F55B55549556D55415555553F5550",
  "553C90C290C390C690C890C990CB90CC90CD90D290D490D590D690D890D990DA90DE90DF90E090E390E490E590E990EA90EC90EE90F090F190F290F390F590F6",
  "90F790F990FA90FB90FC90FF91009101910391059106910791089109910A910B910C910D910E910F911091119112911391149115911691179118911A911B911C",
  "0000911D911F91209121912491259126912791289129912A912B912C912D912E91309132913391349135913691379138913A913B913C913D913E913F91409141",
  "914291445537555655755576557755335530555C558B55D2558355B155B955885581559F557E55D65591557B55DF55BD55BE5594559955EA55F755C9561F55D1",
  "55EB55EC55D455E655DD55C455EF55E555F255F355CC55CD55E855F555E48F94561E5608560C56015624562355FE56005627562D565856395657562C564D5662",
  "5659565C564C5654568656645671566B567B567C5685569356AF56D456D756DD56E156F556EB56F956FF5704570A5709571C5E0F5E195E145E115E315E3B5E3C",
  "9145914791489151915391549155915691589159915B915C915F9160916691679168916B916D9173917A917B917C9180918191829183918491869188918A918E",
  "918F9193919491959196919791989199919C919D919E919F91A091A191A491A591A691A791A891A991AB91AC91B091B191B291B391B691B791B891B991BB0000",
  "91BC91BD91BE91BF91C091C191C291C391C491C591C691C891CB91D091D291D391D491D591D691D791D891D991DA91DB91DD91DE91DF91E091E191E291E391E4",
  "91E55E375E445E545E5B5E5E5E615C8C5C7A5C8D5C905C965C885C985C995C915C9A5C9C5CB55CA25CBD5CAC5CAB5CB15CA35CC15CB75CC45CD25CE45CCB5CE5",
  "5D025D035D275D265D2E5D245D1E5D065D1B5D585D3E5D345D3D5D6C5D5B5D6F5D5D5D6B5D4B5D4A5D695D745D825D995D9D8C735DB75DC55F735F775F825F87",
  "5F895F8C5F955F995F9C5FA85FAD5FB55FBC88625F6172AD72B072B472B772B872C372C172CE72CD72D272E872EF72E972F272F472F7730172F3730372FA91E6",
  "91E791E891E991EA91EB91EC91ED91EE91EF91F091F191F291F391F491F591F691F791F891F991FA91FB91FC91FD91FE91FF9200920192029203920492059206",
  "920792089209920A920B920C920D920E920F9210921192129213921492159216921792189219921A921B921C921D921E921F9220922192229223922400009225",
  "9226922792289229922A922B922C922D922E922F9230923192329233923492359236923792389239923A923B923C923D923E923F924092419242924392449245",
  "72FB731773137321730A731E731D7315732273397325732C733873317350734D73577360736C736F737E821B592598E7592459029963996799689969996A996B",
  "996C99749977997D998099849987998A998D999099919993999499955E805E915E8B5E965EA55EA05EB95EB55EBE5EB38D535ED25ED15EDB5EE85EEA81BA5FC4",
  "5FC95FD65FCF60035FEE60045FE15FE45FFE600560065FEA5FED5FF8601960356026601B600F600D6029602B600A603F602160786079607B607A604292469247",
  "92489249924A924B924C924D924E924F9250925192529253925492559256925792589259925A925B925C925D925E925F92609261926292639264926592669267",
  "92689269926A926B926C926D926E926F927092719272927392759276927792789279927A927B927C927D927E927F928092819282928392849285000092869287",
  "92889289928A928B928C928D928F9290929192929293929492959296929792989299929A929B929C929D929E929F92A092A192A292A392A492A592A692A7606A",
  "607D6096609A60AD609D60836092608C609B60EC60BB60B160DD60D860C660DA60B4612061266115612360F46100610E612B614A617561AC619461A761B761D4",
  "61F55FDD96B395E995EB95F195F395F595F695FC95FE9603960496069608960A960B960C960D960F96129615961696179619961A4E2C723F62156C356C546C5C",
  "6C4A6CA36C856C906C946C8C6C686C696C746C766C866CA96CD06CD46CAD6CF76CF86CF16CD76CB26CE06CD66CFA6CEB6CEE6CB16CD36CEF6CFE92A892A992AA",
  "92AB92AC92AD92AF92B092B192B292B392B492B592B692B792B892B992BA92BB92BC92BD92BE92BF92C092C192C292C392C492C592C692C792C992CA92CB92CC",
  "92CD92CE92CF92D092D192D292D392D492D592D692D792D892D992DA92DB92DC92DD92DE92DF92E092E192E292E392E492E592E692E792E8000092E992EA92EB",
  "92EC92ED92EE92EF92F092F192F292F392F492F592F692F792F892F992FA92FB92FC92FD92FE92FF93009301930293039304930593069307930893096D396D27",
  "6D0C6D436D486D076D046D196D0E6D2B6D4D6D2E6D356D1A6D4F6D526D546D336D916D6F6D9E6DA06D5E6D936D946D5C6D606D7C6D636E1A6DC76DC56DDE6E0E",
  "6DBF6DE06E116DE66DDD6DD96E166DAB6E0C6DAE6E2B6E6E6E4E6E6B6EB26E5F6E866E536E546E326E256E446EDF6EB16E986EE06F2D6EE26EA56EA76EBD6EBB",
  "6EB76ED76EB46ECF6E8F6EC26E9F6F626F466F476F246F156EF96F2F6F366F4B6F746F2A6F096F296F896F8D6F8C6F786F726F7C6F7A6FD1930A930B930C930D",
  "930E930F9310931193129313931493159316931793189319931A931B931C931D931E931F9320932193229323932493259326932793289329932A932B932C932D",
  "932E932F9330933193329333933493359336933793389339933A933B933C933D933F93409341934293439344934593469347934893490000934A934B934C934D",
  "934E934F9350935193529353935493559356935793589359935A935B935C935D935E935F9360936193629363936493659366936793689369936B6FC96FA76FB9",
  "6FB66FC26FE16FEE6FDE6FE06FEF701A7023701B70397035704F705E5B805B845B955B935BA55BB8752F9A9E64345BE45BEE89305BF08E478B078FB68FD38FD5",
  "8FE58FEE8FE48FE98FE68FF38FE890059004900B90269011900D9016902190359036902D902F9044905190529050906890589062905B66B99074907D90829088",
  "9083908B5F505F575F565F585C3B54AB5C505C595B715C635C667FBC5F2A5F295F2D82745F3C9B3B5C6E59815983598D59A959AA59A3936C936D936E936F9370",
  "937193729373937493759376937793789379937A937B937C937D937E937F9380938193829383938493859386938793889389938A938B938C938D938E93909391",
  "93929393939493959396939793989399939A939B939C939D939E939F93A093A193A293A393A493A593A693A793A893A993AA93AB000093AC93AD93AE93AF93B0",
  "93B193B293B393B493B593B693B793B893B993BA93BB93BC93BD93BE93BF93C093C193C293C393C493C593C693C793C893C993CB93CC93CD599759CA59AB599E",
  "59A459D259B259AF59D759BE5A055A0659DD5A0859E359D859F95A0C5A095A325A345A115A235A135A405A675A4A5A555A3C5A625A7580EC5AAA5A9B5A775A7A",
  "5ABE5AEB5AB25AD25AD45AB85AE05AE35AF15AD65AE65AD85ADC5B095B175B165B325B375B405C155C1C5B5A5B655B735B515B535B629A759A779A789A7A9A7F",
  "9A7D9A809A819A859A889A8A9A909A929A939A969A989A9B9A9C9A9D9A9F9AA09AA29AA39AA59AA77E9F7EA17EA37EA57EA87EA993CE93CF93D093D193D293D3",
  "93D493D593D793D893D993DA93DB93DC93DD93DE93DF93E093E193E293E393E493E593E693E793E893E993EA93EB93EC93ED93EE93EF93F093F193F293F393F4",
  "93F593F693F793F893F993FA93FB93FC93FD93FE93FF9400940194029403940494059406940794089409940A940B940C940D0000940E940F9410941194129413",
  "941494159416941794189419941A941B941C941D941E941F9420942194229423942494259426942794289429942A942B942C942D942E7EAD7EB07EBE7EC07EC1",
  "7EC27EC97ECB7ECC7ED07ED47ED77EDB7EE07EE17EE87EEB7EEE7EEF7EF17EF27F0D7EF67EFA7EFB7EFE7F017F027F037F077F087F0B7F0C7F0F7F117F127F17",
  "7F197F1C7F1B7F1F7F217F227F237F247F257F267F277F2A7F2B7F2C7F2D7F2F7F307F317F327F337F355E7A757F5DDB753E9095738E739173AE73A2739F73CF",
  "73C273D173B773B373C073C973C873E573D9987C740A73E973E773DE73BA73F2740F742A745B7426742574287430742E742C942F943094319432943394349435",
  "9436943794389439943A943B943C943D943F9440944194429443944494459446944794489449944A944B944C944D944E944F9450945194529453945494559456",
  "945794589459945A945B945C945D945E945F9460946194629463946494659466946794689469946A946C946D946E946F00009470947194729473947494759476",
  "947794789479947A947B947C947D947E947F9480948194829483948494919496949894C794CF94D394D494DA94E694FB951C9520741B741A7441745C74577455",
  "74597477746D747E749C748E748074817487748B749E74A874A9749074A774D274BA97EA97EB97EC674C6753675E6748676967A56787676A6773679867A76775",
  "67A8679E67AD678B6777677C67F0680967D8680A67E967B0680C67D967B567DA67B367DD680067C367B867E2680E67C167FD6832683368606861684E68626844",
  "68646883681D68556866684168676840683E684A6849682968B5688F687468776893686B68C2696E68FC691F692068F995279533953D95439548954B9555955A",
  "9560956E95749575957795789579957A957B957C957D957E9580958195829583958495859586958795889589958A958B958C958D958E958F9590959195929593",
  "959495959596959795989599959A959B959C959D959E959F95A095A195A295A395A495A595A695A795A895A995AA000095AB95AC95AD95AE95AF95B095B195B2",
  "95B395B495B595B695B795B895B995BA95BB95BC95BD95BE95BF95C095C195C295C395C495C595C695C795C895C995CA95CB692468F0690B6901695768E36910",
  "6971693969606942695D6984696B698069986978693469CC6987698869CE6989696669636979699B69A769BB69AB69AD69D469B169C169CA69DF699569E0698D",
  "69FF6A2F69ED6A176A186A6569F26A446A3E6AA06A506A5B6A356A8E6A796A3D6A286A586A7C6A916A906AA96A976AAB733773526B816B826B876B846B926B93",
  "6B8D6B9A6B9B6BA16BAA8F6B8F6D8F718F728F738F758F768F788F778F798F7A8F7C8F7E8F818F828F848F878F8B95CC95CD95CE95CF95D095D195D295D395D4",
  "95D595D695D795D895D995DA95DB95DC95DD95DE95DF95E095E195E295E395E495E595E695E795EC95FF960796139618961B961E962096239624962596269627",
  "96289629962B962C962D962F9630963796389639963A963E96419643964A964E964F96519652965396569657000096589659965A965C965D965E966096639665",
  "9666966B966D966E966F96709671967396789679967A967B967C967D967E967F9680968196829683968496879689968A8F8D8F8E8F8F8F988F9A8ECE620B6217",
  "621B621F6222622162256224622C81E774EF74F474FF750F75117513653465EE65EF65F0660A66196772660366156600708566F7661D66346631663666358006",
  "665F66546641664F66566661665766776684668C66A7669D66BE66DB66DC66E666E98D328D338D368D3B8D3D8D408D458D468D488D498D478D4D8D558D5989C7",
  "89CA89CB89CC89CE89CF89D089D1726E729F725D7266726F727E727F7284728B728D728F72926308633263B0968C968E96919692969396959696969A969B969D",
  "969E969F96A096A196A296A396A496A596A696A896A996AA96AB96AC96AD96AE96AF96B196B296B496B596B796B896BA96BB96BF96C296C396C896CA96CB96D0",
  "96D196D396D496D696D796D896D996DA96DB96DC96DD96DE96DF96E196E296E396E496E596E696E796EB000096EC96ED96EE96F096F196F296F496F596F896FA",
  "96FB96FC96FD96FF970297039705970A970B970C97109711971297149715971797189719971A971B971D971F9720643F64D880046BEA6BF36BFD6BF56BF96C05",
  "6C076C066C0D6C156C186C196C1A6C216C296C246C2A6C3265356555656B724D72527256723086625216809F809C809380BC670A80BD80B180AB80AD80B480B7",
  "80E780E880E980EA80DB80C280C480D980CD80D7671080DD80EB80F180F480ED810D810E80F280FC671581128C5A8136811E812C811881328148814C81538174",
  "8159815A817181608169817C817D816D8167584D5AB58188818281916ED581A381AA81CC672681CA81BB972197229723972497259726972797289729972B972C",
  "972E972F973197339734973597369737973A973B973C973D973F9740974197429743974497459746974797489749974A974B974C974D974E974F975097519754",
  "975597579758975A975C975D975F97639764976697679768976A976B976C976D976E976F97709771000097729775977797789779977A977B977D977E977F9780",
  "97819782978397849786978797889789978A978C978E978F979097939795979697979799979A979B979C979D81C181A66B246B376B396B436B466B5998D198D2",
  "98D398D598D998DA6BB35F406BC289F365909F51659365BC65C665C465C365CC65CE65D265D67080709C7096709D70BB70C070B770AB70B170E870CA71107113",
  "7116712F71317173715C716871457172714A7178717A719871B371B571A871A071E071D471E771F9721D7228706C7118716671B9623E623D624362486249793B",
  "794079467949795B795C7953795A796279577960796F7967797A7985798A799A79A779B35FD15FD0979E979F97A197A297A497A597A697A797A897A997AA97AC",
  "97AE97B097B197B397B597B697B797B897B997BA97BB97BC97BD97BE97BF97C097C197C297C397C497C597C697C797C897C997CA97CB97CC97CD97CE97CF97D0",
  "97D197D297D397D497D597D697D797D897D997DA97DB97DC97DD97DE97DF97E097E197E297E3000097E497E597E897EE97EF97F097F197F297F497F797F897F9",
  "97FA97FB97FC97FD97FE97FF9800980198029803980498059806980798089809980A980B980C980D980E603C605D605A606760416059606360AB6106610D615D",
  "61A9619D61CB61D162068080807F6C936CF66DFC77F677F87800780978177818781165AB782D781C781D7839783A783B781F783C7825782C78237829784E786D",
  "78567857782678507847784C786A789B7893789A7887789C78A178A378B278B978A578D478D978C978EC78F2790578F479137924791E79349F9B9EF99EFB9EFC",
  "76F17704770D76F977077708771A77227719772D7726773577387750775177477743775A7768980F9810981198129813981498159816981798189819981A981B",
  "981C981D981E981F9820982198229823982498259826982798289829982A982B982C982D982E982F9830983198329833983498359836983798389839983A983B",
  "983C983D983E983F9840984198429843984498459846984798489849984A984B984C984D0000984E984F9850985198529853985498559856985798589859985A",
  "985B985C985D985E985F9860986198629863986498659866986798689869986A986B986C986D986E77627765777F778D777D7780778C7791779F77A077B077B5",
  "77BD753A7540754E754B7548755B7572757975837F587F617F5F8A487F687F747F717F797F817F7E76CD76E58832948594869487948B948A948C948D948F9490",
  "949494979495949A949B949C94A394A494AB94AA94AD94AC94AF94B094B294B494B694B794B894B994BA94BC94BD94BF94C494C894C994CA94CB94CC94CD94CE",
  "94D094D194D294D594D694D794D994D894DB94DE94DF94E094E294E494E594E794E894EA986F98709871987298739874988B988E98929895989998A398A898A9",
  "98AA98AB98AC98AD98AE98AF98B098B198B298B398B498B598B698B798B898B998BA98BB98BC98BD98BE98BF98C098C198C298C398C498C598C698C798C898C9",
  "98CA98CB98CC98CD98CF98D098D498D698D798DB98DC98DD98E098E198E298E398E4000098E598E698E998EA98EB98EC98ED98EE98EF98F098F198F298F398F4",
  "98F598F698F798F898F998FA98FB98FC98FD98FE98FF9900990199029903990499059906990794E994EB94EE94EF94F394F494F594F794F994FC94FD94FF9503",
  "9502950695079509950A950D950E950F951295139514951595169518951B951D951E951F9522952A952B9529952C953195329534953695379538953C953E953F",
  "954295359544954595469549954C954E954F9552955395549556955795589559955B955E955F955D95619562956495659566956795689569956A956B956C956F",
  "957195729573953A77E777EC96C979D579ED79E379EB7A065D477A037A027A1E7A1499089909990A990B990C990E990F99119912991399149915991699179918",
  "9919991A991B991C991D991E991F9920992199229923992499259926992799289929992A992B992C992D992F9930993199329933993499359936993799389939",
  "993A993B993C993D993E993F99409941994299439944994599469947994899490000994A994B994C994D994E994F99509951995299539956995799589959995A",
  "995B995C995D995E995F99609961996299649966997399789979997B997E9982998399897A397A377A519ECF99A57A707688768E7693769976A474DE74E0752C",
  "9E209E229E289E299E2A9E2B9E2C9E329E319E369E389E379E399E3A9E3E9E419E429E449E469E479E489E499E4B9E4C9E4E9E519E559E579E5A9E5B9E5C9E5E",
  "9E639E669E679E689E699E6A9E6B9E6C9E719E6D9E7375927594759675A0759D75AC75A375B375B475B875C475B175B075C375C275D675CD75E375E875E675E4",
  "75EB75E7760375F175FC75FF761076007605760C7617760A7625761876157619998C998E999A999B999C999D999E999F99A099A199A299A399A499A699A799A9",
  "99AA99AB99AC99AD99AE99AF99B099B199B299B399B499B599B699B799B899B999BA99BB99BC99BD99BE99BF99C099C199C299C399C499C599C699C799C899C9",
  "99CA99CB99CC99CD99CE99CF99D099D199D299D399D499D599D699D799D8000099D999DA99DB99DC99DD99DE99DF99E099E199E299E399E499E599E699E799E8",
  "99E999EA99EB99EC99ED99EE99EF99F099F199F299F399F499F599F699F799F899F9761B763C762276207640762D7630763F76357643763E7633764D765E7654",
  "765C7656766B766F7FCA7AE67A787A797A807A867A887A957AA67AA07AAC7AA87AAD7AB3886488698872887D887F888288A288C688B788BC88C988E288CE88E3",
  "88E588F1891A88FC88E888FE88F0892189198913891B890A8934892B893689418966897B758B80E576B276B477DC801280148016801C80208022802580268027",
  "802980288031800B803580438046804D805280698071898398789880988399FA99FB99FC99FD99FE99FF9A009A019A029A039A049A059A069A079A089A099A0A",
  "9A0B9A0C9A0D9A0E9A0F9A109A119A129A139A149A159A169A179A189A199A1A9A1B9A1C9A1D9A1E9A1F9A209A219A229A239A249A259A269A279A289A299A2A",
  "9A2B9A2C9A2D9A2E9A2F9A309A319A329A339A349A359A369A379A3800009A399A3A9A3B9A3C9A3D9A3E9A3F9A409A419A429A439A449A459A469A479A489A49",
  "9A4A9A4B9A4C9A4D9A4E9A4F9A509A519A529A539A549A559A569A579A589A599889988C988D988F9894989A989B989E989F98A198A298A598A6864D8654866C",
  "866E867F867A867C867B86A8868D868B86AC869D86A786A386AA869386A986B686C486B586CE86B086BA86B186AF86C986CF86B486E986F186F286ED86F386D0",
  "871386DE86F486DF86D886D18703870786F88708870A870D87098723873B871E8725872E871A873E87488734873187298737873F87828722877D877E877B8760",
  "8770874C876E878B87538763877C876487598765879387AF87A887D29A5A9A5B9A5C9A5D9A5E9A5F9A609A619A629A639A649A659A669A679A689A699A6A9A6B",
  "9A729A839A899A8D9A8E9A949A959A999AA69AA99AAA9AAB9AAC9AAD9AAE9AAF9AB29AB39AB49AB59AB99ABB9ABD9ABE9ABF9AC39AC49AC69AC79AC89AC99ACA",
  "9ACD9ACE9ACF9AD09AD29AD49AD59AD69AD79AD99ADA9ADB9ADC00009ADD9ADE9AE09AE29AE39AE49AE59AE79AE89AE99AEA9AEC9AEE9AF09AF19AF29AF39AF4",
  "9AF59AF69AF79AF89AFA9AFC9AFD9AFE9AFF9B009B019B029B049B059B0687C68788878587AD8797878387AB87E587AC87B587B387CB87D387BD87D187C087CA",
  "87DB87EA87E087EE8816881387FE880A881B88218839883C7F367F427F447F4582107AFA7AFD7B087B037B047B157B0A7B2B7B0F7B477B387B2A7B197B2E7B31",
  "7B207B257B247B337B3E7B1E7B587B5A7B457B757B4C7B5D7B607B6E7B7B7B627B727B717B907BA67BA77BB87BAC7B9D7BA87B857BAA7B9C7BA27BAB7BB47BD1",
  "7BC17BCC7BDD7BDA7BE57BE67BEA7C0C7BFE7BFC7C0F7C167C0B9B079B099B0A9B0B9B0C9B0D9B0E9B109B119B129B149B159B169B179B189B199B1A9B1B9B1C",
  "9B1D9B1E9B209B219B229B249B259B269B279B289B299B2A9B2B9B2C9B2D9B2E9B309B319B339B349B359B369B379B389B399B3A9B3D9B3E9B3F9B409B469B4A",
  "9B4B9B4C9B4E9B509B529B539B559B569B579B589B599B5A00009B5B9B5C9B5D9B5E9B5F9B609B619B629B639B649B659B669B679B689B699B6A9B6B9B6C9B6D",
  "9B6E9B6F9B709B719B729B739B749B759B769B779B789B799B7A9B7B7C1F7C2A7C267C387C417C4081FE82018202820481EC8844822182228223822D822F8228",
  "822B8238823B82338234823E82448249824B824F825A825F8268887E8885888888D888DF895E7F9D7F9F7FA77FAF7FB07FB27C7C65497C917C9D7C9C7C9E7CA2",
  "7CB27CBC7CBD7CC17CC77CCC7CCD7CC87CC57CD77CE8826E66A87FBF7FCE7FD57FE57FE17FE67FE97FEE7FF37CF87D777DA67DAE7E477E9B9EB89EB48D738D84",
  "8D948D918DB18D678D6D8C478C49914A9150914E914F91649B7C9B7D9B7E9B7F9B809B819B829B839B849B859B869B879B889B899B8A9B8B9B8C9B8D9B8E9B8F",
  "9B909B919B929B939B949B959B969B979B989B999B9A9B9B9B9C9B9D9B9E9B9F9BA09BA19BA29BA39BA49BA59BA69BA79BA89BA99BAA9BAB9BAC9BAD9BAE9BAF",
  "9BB09BB19BB29BB39BB49BB59BB69BB79BB89BB99BBA00009BBB9BBC9BBD9BBE9BBF9BC09BC19BC29BC39BC49BC59BC69BC79BC89BC99BCA9BCB9BCC9BCD9BCE",
  "9BCF9BD09BD19BD29BD39BD49BD59BD69BD79BD89BD99BDA9BDB9162916191709169916F917D917E917291749179918C91859190918D919191A291A391AA91AD",
  "91AE91AF91B591B491BA8C559E7E8DB88DEB8E058E598E698DB58DBF8DBC8DBA8DC48DD68DD78DDA8DDE8DCE8DCF8DDB8DC68DEC8DF78DF88DE38DF98DFB8DE4",
  "8E098DFD8E148E1D8E1F8E2C8E2E8E238E2F8E3A8E408E398E358E3D8E318E498E418E428E518E528E4A8E708E768E7C8E6F8E748E858E8F8E948E908E9C8E9E",
  "8C788C828C8A8C858C988C94659B89D689DE89DA89DC9BDC9BDD9BDE9BDF9BE09BE19BE29BE39BE49BE59BE69BE79BE89BE99BEA9BEB9BEC9BED9BEE9BEF9BF0",
  "9BF19BF29BF39BF49BF59BF69BF79BF89BF99BFA9BFB9BFC9BFD9BFE9BFF9C009C019C029C039C049C059C069C079C089C099C0A9C0B9C0C9C0D9C0E9C0F9C10",
  "9C119C129C139C149C159C169C179C189C199C1A00009C1B9C1C9C1D9C1E9C1F9C209C219C229C239C249C259C269C279C289C299C2A9C2B9C2C9C2D9C2E9C2F",
  "9C309C319C329C339C349C359C369C379C389C399C3A9C3B89E589EB89EF8A3E8B26975396E996F396EF970697019708970F970E972A972D9730973E9F809F83",
  "9F859F869F879F889F899F8A9F8C9EFE9F0B9F0D96B996BC96BD96CE96D277BF96E0928E92AE92C8933E936A93CA938F943E946B9C7F9C829C859C869C879C88",
  "7A239C8B9C8E9C909C919C929C949C959C9A9C9B9C9E9C9F9CA09CA19CA29CA39CA59CA69CA79CA89CA99CAB9CAD9CAE9CB09CB19CB29CB39CB49CB59CB69CB7",
  "9CBA9CBB9CBC9CBD9CC49CC59CC69CC79CCA9CCB9C3C9C3D9C3E9C3F9C409C419C429C439C449C459C469C479C489C499C4A9C4B9C4C9C4D9C4E9C4F9C509C51",
  "9C529C539C549C559C569C579C589C599C5A9C5B9C5C9C5D9C5E9C5F9C609C619C629C639C649C659C669C679C689C699C6A9C6B9C6C9C6D9C6E9C6F9C709C71",
  "9C729C739C749C759C769C779C789C799C7A00009C7B9C7D9C7E9C809C839C849C899C8A9C8C9C8F9C939C969C979C989C999C9D9CAA9CAC9CAF9CB99CBE9CBF",
  "9CC09CC19CC29CC89CC99CD19CD29CDA9CDB9CE09CE19CCC9CCD9CCE9CCF9CD09CD39CD49CD59CD79CD89CD99CDC9CDD9CDF9CE2977C978597919792979497AF",
  "97AB97A397B297B49AB19AB09AB79E589AB69ABA9ABC9AC19AC09AC59AC29ACB9ACC9AD19B459B439B479B499B489B4D9B5198E8990D992E995599549ADF9AE1",
  "9AE69AEF9AEB9AFB9AED9AF99B089B0F9B139B1F9B239EBD9EBE7E3B9E829E879E889E8B9E9293D69E9D9E9F9EDB9EDC9EDD9EE09EDF9EE29EE99EE79EE59EEA",
  "9EEF9F229F2C9F2F9F399F379F3D9F3E9F449CE39CE49CE59CE69CE79CE89CE99CEA9CEB9CEC9CED9CEE9CEF9CF09CF19CF29CF39CF49CF59CF69CF79CF89CF9",
  "9CFA9CFB9CFC9CFD9CFE9CFF9D009D019D029D039D049D059D069D079D089D099D0A9D0B9D0C9D0D9D0E9D0F9D109D119D129D139D149D159D169D179D189D19",
  "9D1A9D1B9D1C9D1D9D1E9D1F9D209D2100009D229D239D249D259D269D279D289D299D2A9D2B9D2C9D2D9D2E9D2F9D309D319D329D339D349D359D369D379D38",
  "9D399D3A9D3B9D3C9D3D9D3E9D3F9D409D419D420000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "000000000000000000000000000000009D439D449D459D469D479D489D499D4A9D4B9D4C9D4D9D4E9D4F9D509D519D529D539D549D559D569D579D589D599D5A",
  "9D5B9D5C9D5D9D5E9D5F9D609D619D629D639D649D659D669D679D689D699D6A9D6B9D6C9D6D9D6E9D6F9D709D719D729D739D749D759D769D779D789D799D7A",
  "9D7B9D7C9D7D9D7E9D7F9D809D8100009D829D839D849D859D869D879D889D899D8A9D8B9D8C9D8D9D8E9D8F9D909D919D929D939D949D959D969D979D989D99",
  "9D9A9D9B9D9C9D9D9D9E9D9F9DA09DA19DA200000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000009DA39DA49DA59DA69DA79DA89DA99DAA9DAB9DAC9DAD9DAE9DAF9DB09DB19DB29DB39DB49DB59DB69DB79DB89DB99DBA9DBB",
  "9DBC9DBD9DBE9DBF9DC09DC19DC29DC39DC49DC59DC69DC79DC89DC99DCA9DCB9DCC9DCD9DCE9DCF9DD09DD19DD29DD39DD49DD59DD69DD79DD89DD99DDA9DDB",
  "9DDC9DDD9DDE9DDF9DE09DE100009DE29DE39DE49DE59DE69DE79DE89DE99DEA9DEB9DEC9DED9DEE9DEF9DF09DF19DF29DF39DF49DF59DF69DF79DF89DF99DFA",
  "9DFB9DFC9DFD9DFE9DFF9E009E019E02000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "0000000000000000000000009E039E049E059E069E079E089E099E0A9E0B9E0C9E0D9E0E9E0F9E109E119E129E139E149E159E169E179E189E199E1A9E1B9E1C",
  "9E1D9E1E9E249E279E2E9E309E349E3B9E3C9E409E4D9E509E529E539E549E569E599E5D9E5F9E609E619E629E659E6E9E6F9E729E749E759E769E779E789E79",
  "9E7A9E7B9E7C9E7D9E8000009E819E839E849E859E869E899E8A9E8C9E8D9E8E9E8F9E909E919E949E959E969E979E989E999E9A9E9B9E9C9E9E9EA09EA19EA2",
  "9EA39EA49EA59EA79EA89EA99EAA0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "000000000000000000009EAB9EAC9EAD9EAE9EAF9EB09EB19EB29EB39EB59EB69EB79EB99EBA9EBC9EBF9EC09EC19EC29EC39EC59EC69EC79EC89ECA9ECB9ECC",
  "9ED09ED29ED39ED59ED69ED79ED99EDA9EDE9EE19EE39EE49EE69EE89EEB9EEC9EED9EEE9EF09EF19EF29EF39EF49EF59EF69EF79EF89EFA9EFD9EFF9F009F01",
  "9F029F039F049F0500009F069F079F089F099F0A9F0C9F0F9F119F129F149F159F169F189F1A9F1B9F1C9F1D9F1E9F1F9F219F239F249F259F269F279F289F29",
  "9F2A9F2B9F2D9F2E9F309F3100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000009F329F339F349F359F369F389F3A9F3C9F3F9F409F419F429F439F459F469F479F489F499F4A9F4B9F4C9F4D9F4E9F4F9F529F539F549F55",
  "9F569F579F589F599F5A9F5B9F5C9F5D9F5E9F5F9F609F619F629F639F649F659F669F679F689F699F6A9F6B9F6C9F6D9F6E9F6F9F709F719F729F739F749F75",
  "9F769F779F7800009F799F7A9F7B9F7C9F7D9F7E9F819F829F8D9F8E9F8F9F909F919F929F939F949F959F969F979F989F9C9F9D9F9E9FA19FA29FA39FA49FA5",
  "F92CF979F995F9E7F9F1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "000000000000FA0CFA0DFA0EFA0FFA11FA13FA14FA18FA1FFA20FA21FA23FA24FA27FA28FA290000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  "00000000",
})
