# The layers of the source tree, lowest first. Code in a folder may include and link only its own
# folder and folders of a lower rank. Folders of one rank use each other only along the peer edges
# listed below. Folders not named here (app/, tools/, tests/) sit on top and may use everything.
set(VESPER_LAYER_RANKS
  engine=0
  versioning=1 dotnet=1 jni=1 tween=1 common=1
  sdk=2
  launch=3 resources=3 scripthost=3 platform=3 cardtable=3 uiinput=3)

# The allowed uses between folders of one rank, as "from>to", each with the reason it must stay.
# Any other sideways include or link fails the build, so a new cycle between subsystems cannot creep in.
set(VESPER_LAYER_PEER_EDGES
  # Main drives the update run (Updater), reads the module's bytes through the bundle loading, and
  # the loading view is the update run's listener (IUpdater).
  "launch>resources"
  # Main creates the module's domain and runs the registrations before the module's entry.
  "launch>scripthost"
  # Main creates the platform object and the main activity object through the SDK manager.
  "launch>platform"
  # The host API the module calls: the asset facade (AssetMgr)...
  "scripthost>resources"
  # ...the UI event hub and the press, click and resize helpers with their module callbacks...
  "scripthost>uiinput"
  # ...Main's members (JumpToHall, SetLoadingProgress, the launch settings) and the loading view;
  # this edge and launch>scripthost are the one pair both ways: the shell starts the module, and
  # the module then calls back into the shell.
  "scripthost>launch"
  # ...the SDK managers...
  "scripthost>platform"
  # ...and the card-table components.
  "scripthost>cardtable"
  # The rich-text link click handler hit-tests with the UI camera that Main holds.
  "uiinput>launch"
  # The UI event hub shows its burst guard's tip as a mid-screen message.
  "uiinput>cardtable")

# Sets ${out} to the rank of `folder`, or to "" for a folder that is no layer.
function(vesper_layer_rank folder out)
  set(rank "")
  foreach(entry IN LISTS VESPER_LAYER_RANKS)
    if(entry MATCHES "^${folder}=([0-9]+)$")
      set(rank "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

# Sets ${out} to TRUE when code of layer `from` may use layer `to`.
function(vesper_layer_allows from to out)
  vesper_layer_rank(${from} fromRank)
  vesper_layer_rank(${to} toRank)
  set(allowed TRUE)
  if(NOT fromRank STREQUAL "" AND NOT toRank STREQUAL "" AND NOT from STREQUAL to)
    if(toRank GREATER fromRank)
      set(allowed FALSE)
    elseif(toRank EQUAL fromRank)
      list(FIND VESPER_LAYER_PEER_EDGES "${from}>${to}" edge)
      if(edge EQUAL -1)
        set(allowed FALSE)
      endif()
    endif()
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()
