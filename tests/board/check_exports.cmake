# Checks the dynamic symbol table of the shared board library: the public interface and nothing else.
# cmake -DNM=<nm> -DLIB=<libTQX09USB30.so> -P check_exports.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${NM} -DC --defined-only ${LIB} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on ${LIB}")
endif()
set(public
  "^(TQXUSB30|HMBUSB30)_[A-Za-z0-9_]+$"
  "^CreateTQXControl(Min|Helper)$"
  "^CTQXControlMin::"
  "^CTQXSettingHelper::(CalculateFPS|GetImageWidth|EnumPclkFreq|EnumTxClockFreq|GetPclkRegValue|GetTxRegValue)\\("
  "^CTQXUSB30::operator="
  "^(vtable|typeinfo|typeinfo name) for (CTQXControlMin|CTQXSettingHelper)$")
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  # "ADDRESS TYPE NAME", the name possibly with blanks.
  if(NOT line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.+)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  list(APPEND names "${name}")
  set(known FALSE)
  foreach(pattern IN LISTS public)
    if(name MATCHES "${pattern}")
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    list(APPEND stray "${name}")
  endif()
endforeach()
if(stray)
  list(JOIN stray "\n  " text)
  message(FATAL_ERROR "exported beyond the public interface:\n  ${text}")
endif()
# What programs built elsewhere link against must be there.
foreach(required "CreateTQXControlMin" "CreateTQXControlHelper" "TQXUSB30_Open" "HMBUSB30_Open"
                 "vtable for CTQXControlMin" "CTQXSettingHelper::CalculateFPS(sTQXSettingInfo2 const*)"
                 "CTQXSettingHelper::GetImageWidth(sTQXSettingInfo2 const*, eBoardType)")
  if(NOT required IN_LIST names)
    message(FATAL_ERROR "not exported: ${required}")
  endif()
endforeach()
