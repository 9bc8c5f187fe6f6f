# Mends to the framework, which Debian ships as JUCE 7.0.5 sources. The repository holds only the
# patches: configure copies what they mend into the build folder and applies them there.
#  - The plug-in wrappers: the wrappers' module (juce_audio_plugin_client) and the one header of
#    juce_audio_processors that, in a plug-in build, only the VST3 wrapper includes
#    (juce_VST3Common.h, where its channel and buffer mapping lives). The VST3 and the VST2 are
#    built from that copy and find the patched header before the installed one.
#  - The GUI module (juce_gui_basics, copied whole: its one source includes the rest by relative
#    paths). Every target that compiles the module (the shared-code library, which the plug-ins,
#    tests, fuzz targets and benchmarks link, and the test host) compiles the copy's source
#    instead of the installed one, still once per target. Its patch mends sources only, so the
#    module's headers are the same in both places and other targets may keep the installed ones.
#  - The core module (juce_core), the same way: copied whole, its source compiled from the copy
#    by every target that compiles the module (the shared-code library and the test host), once
#    each. Its patches mend sources and one private header, juce_posix_SharedCode.h, which only
#    the module's source includes. A header is mended only when it is private in that sense (no
#    header of the framework and no other module includes it; checked below): a header that the
#    module's public header reaches is also read, from the installed copy, by targets that only
#    include the module.
#  - The graphics module (juce_graphics) and the OpenGL module (juce_opengl), the same way: copied
#    whole, their sources compiled from the copies. The graphics module is compiled by the
#    shared-code library and the test host, the OpenGL module by the shared-code library alone.
#    Their patches mend sources and one private header of the OpenGL module,
#    native/juce_OpenGL_linux_X11.h, which only the module's source includes.
# Every other module stays as installed: a module is copied only when a patch mends it.
#
# vst3-wrapper.patch mends, in the VST3 wrapper:
#  - a discrete channel set (our default buses) is announced as an arrangement that reads back as
#    other speakers, so a host that processes with the announced arrangement, without calling
#    setBusArrangements first, made the wrapper copy from and to channel -1. The arrangement
#    announced stays as it was (projects that hosts saved keep matching); it now reads back as the
#    discrete set it came from, and a layout that still does not read back as itself keeps the
#    host's channel order instead of indexing outside the buffers;
#  - the wrapper copied each input bus's channel mapping (with its heap storage) in every block;
#  - a state whose private-data size, VST2-style header length or bank size was altered (or a
#    preset file whose chunk offsets were) made the wrapper read outside the state; each size is
#    now checked against the state it came with;
#  - setupProcessing with a new sample rate while active was ignored until the next activation;
#    the plug-in is now prepared again at once (the audio thread waits for that meanwhile). A new
#    maximum block size alone is kept for the next activation: preparing again would cut the
#    sound in progress, and blocks are processed in pieces of the maximum prepared anyway;
#  - setActive released and prepared the plug-in, and setupProcessing while inactive prepared
#    the buffer mapper, beside a process call on another thread (a deactivation while processing
#    corrupted the heap). Set-ups, releasing and preparing now happen under the callback lock,
#    and a latency change while that lock is held restarts the component later, from the message
#    thread's queue (a synchronous restartComponent could wait on the host while the lock is held).
#    Preparing no longer clears the block's MIDI events, which process fills outside that lock;
#    their space is made when the component is made;
#  - setNonRealtime, which may make the plug-in prepare again under its own locks, was called with
#    the callback lock held (in setupProcessing and in process); it is now called before;
#  - process took the block's buffers to be of the set-up's sample size, whatever size the block
#    declares; a block of another size is now refused, its outputs cleared through buffers of the
#    size it declares when that is 32 or 64 bits, and nothing touched otherwise;
#  - a block longer than the maximum block size overflowed the buffer mapper's scratch buffer;
#    blocks are now processed in pieces of at most that size;
#  - the host's channel name was read up to a zero that a host's attribute list leaves out when
#    the name fills the buffer it is given (the SDK's own does so for a name of 128 UTF-16 units
#    or more), so it was read past that buffer; the buffer is now zeroed and the host is given
#    one unit less;
#  - the edit controller answered a peer's "TextMessage" with the SDK's notify, which reads the
#    text past its 256-unit buffer when the text fills it (the SDK's source is compiled from the
#    installed module). The controller has a notify of its own that keeps the buffer's last unit
#    for the zero and passes every other message on;
#  - until it had a controller, the component took any message's integer "JuceVST3EditController"
#    as the address of an edit controller and called it. It now takes only the address of a
#    controller that this module made and has not destroyed; and a message without an attribute
#    list is answered without reading one, on either side.
# The patch file's header names every place where the wrapper takes text from the host or gives
# it text, and why each other one is left as it is.
#
# vst2-wrapper.patch mends, in the VST2 wrapper:
#  - effSetSampleRate after effMainsChanged (1) was only stored for the next resume; the plug-in
#    is now prepared again at once, under the callback lock. A new block size alone is still kept
#    for the next resume: blocks are processed in pieces of the size prepared;
#  - processReplacing or processDoubleReplacing after effMainsChanged (0) wrote through the
#    channel arrays that suspending had freed; such calls now clear the outputs;
#  - a process call after effMainsChanged (1) and (0) with no block between resumed the plug-in
#    itself, preparing it on the audio thread while the host had switched it off; and the flags
#    that decided it were read there unlocked while the host's thread wrote them under the
#    callback lock. The flags are now atomic, and a process call resumes the plug-in only for a
#    host that has never sent effMainsChanged (1) (one that never resumes, or only suspends);
#    otherwise, while suspended, it clears the outputs;
#  - preparing (a resume, a new rate while resumed) cleared the block's MIDI events, which the
#    process calls read and clear after leaving the callback lock; their space is now made when
#    the wrapper is made, and preparing leaves them alone. The wrapper's constructor set the
#    processor's rate unlocked while the processor's job thread may read it under that lock; it
#    now takes the lock;
#  - a block over twice the block size, with outputs that are null or share a buffer, overflowed
#    the temporary channels; blocks are now processed in pieces of at most the block size, and
#    the temporary channels are made when the processor is prepared, not in a process call;
#  - effSetProcessPrecision accepted 64-bit processing from a plug-in that does not offer it (and
#    went on in 32 bits); it now answers 0 for a precision the plug-in does not offer;
#  - effString2Parameter, the text a user typed into the host's own parameter field, in the
#    host's encoding, became a String sized by decoding it as UTF-8 that took its bytes as they
#    are: a text that is not UTF-8 overflowed the heap, and a long one crashed the host. Such a
#    text is now refused (the strict check of directory-names.patch): the dispatcher answers 0
#    and the parameter keeps its value. No text asks whether the plug-in takes typed values: the
#    dispatcher answers 1 and the parameter keeps its value;
#  - the vendor-specific parameter text (effVendorSpecific with effGetParamDisplay) was copied
#    out with as many bytes as it has characters, so a preset named in Cyrillic reached the host
#    cut inside a letter and without its zero, and with no bound, so a slot's file name of any
#    length from a restored state was written past the host's buffer. The text is now cut after
#    a whole character with its zero within 256 bytes;
#  - a null ptr crashed the host at effCanDo, effGetInputProperties, effGetOutputProperties, and
#    where the wrapper writes an address for the host: effEditGetRect, effGetChunk and
#    effGetSpeakerArrangement (value or ptr). Each now answers 0;
#  - a pin's short label, whose field holds 8 characters, reached the host cut to another pin's
#    ("Output 10" as "Output 1"); a label too long for it is now shortened to the bus name's first
#    three letters and the channel's number ("Out 10").
# Pieces are allocation-free; each sees the MIDI events and the play head from its own start.
# The patch file's header names every place where the wrapper takes text from the host or gives
# it text, and why each other one is left as it is.
#
# file-list-names.patch mends, in the GUI module's file lists (the tree and list views of a
# folder): each entry's path was made with File::getChildFile, which reads a name that starts
# with "~" as a home folder ("~root" is /root) or, with no such user, as a path of its own, so such
# an entry (a preset "~draft", a folder "~x") could be listed but not opened, loaded or deleted.
# The name is now joined to the folder as it is.
#
# sub-folder-lists.patch mends, in the GUI module's file tree: the list of an opened sub-folder was
# made with the framework's defaults, so it ignored hidden entries even where the folder above
# listed them (a preset ".draft" in a sub-folder). It now takes that setting from its parent.
#
# directory-names.patch mends, in the core module's directory iterator (every folder listing: the
# file lists, File::findChildFiles, File::deleteRecursively, the file chooser): a name that is not
# strict UTF-8 (a Latin-1 "voil\xE0", an overlong 0xC0 0x80) was decoded to a shorter string and
# its raw bytes copied past that string's end, a heap overflow as long as the rest of the name.
# Such an entry is now skipped and the listing goes on; the file stays on disk, never listed.
# The strict check (isStrictUTF8) is defined in juce_core.cpp, before it includes the module's
# other sources, so that every one of them can use it; it is not static, so that the VST2 wrapper
# can declare it and check a host's parameter text with the same check.
#
# system-names.patch mends the same overflow wherever else the core module made a String from
# bytes that the system hands over: the environment (HOME, TMPDIR, USER, http_proxy and every
# SystemStats::getEnvironmentVariable), the working folder (getcwd), link targets (readlink, the
# host's path through /proc/self/exe included), the loaded module's own path (dladdr), the user
# database (pw_dir for "~" and "~user", pw_name), the lines of ~/.config/user-dirs.dirs, the
# program name (argv[0]), the locale's names and the lines of a stack backtrace. A home folder
# named in Latin-1 corrupted the heap as the settings folder was looked up, in every instance.
# Bytes that are not strict UTF-8 now count as absent; the patch file's header names each place
# (file and function) and what absent means there. Three rules follow: a HOME that is set but not
# an absolute UTF-8 path leaves the home folder unknown (the user database is asked only when
# HOME is unset, so the settings never move to another folder); with the home folder unknown, a
# path starting with "~" is empty, never "/.config" or "/Documents"; with the working folder
# unknown, a relative path is empty, never resolved against "/". File::isSymbolicLink now asks
# lstat, so that a link whose target can't be named is still a link and is never followed.
#
# graphics-system-names.patch mends the same overflow in the graphics modules. The font list read
# JUCE_FONT_PATH unchecked as the first editor of a process was made, so a Latin-1 folder named in
# it corrupted the heap (a host that asks whether a VST3 has an editor makes one); the variable is
# now read through SystemStats::getEnvironmentVariable, which takes a value that is not UTF-8 as
# unset, and the font folders that fonts.conf names are used. The OpenGL module made a String of
# the driver's shading language version as each context started, to keep only its digits and
# points; it now reads those from the bytes, so a driver whose text is not UTF-8 keeps its
# version. The patch file's header names every other place in the modules our targets compile
# where bytes from the system become a String, and why each is left as it is.
#
# opengl-contexts.patch mends, in the OpenGL module, how contexts are made, rendered and ended on
# X11:
#  - the framework renders every context of the process on one thread, and a frame that returned
#    early after starting its context left that context current there; the message thread, which
#    ends a context by making it current itself, then destroyed a context still current on the
#    render thread and its window, and the render thread crashed in the driver as it switched to
#    another context. Two editors drawing through OpenGL in one host did this within seconds. No
#    return from a frame leaves its context current;
#  - a display without a frame-buffer configuration (no GLX extension, no loadable driver) left the
#    native context without one while it reported itself made, and the render thread read the
#    missing configuration. Such a native context reports that it was not made, and so does one
#    whose component has no peer or whose configuration has no visual;
#  - a context the driver refuses, or makes but cannot make current, was tried again on every frame
#    for as long as it stayed attached; it is marked failed, taken off the render thread by the
#    message thread and left not attached, as a native context that could not be made is. The
#    editor's driver test reads exactly that (OpenGLContextFailureWatch).

set(PELMORA_JUCE_PATCHES
    "${CMAKE_CURRENT_LIST_DIR}/vst3-wrapper.patch"
    "${CMAKE_CURRENT_LIST_DIR}/vst2-wrapper.patch"
    "${CMAKE_CURRENT_LIST_DIR}/file-list-names.patch"
    "${CMAKE_CURRENT_LIST_DIR}/sub-folder-lists.patch"
    "${CMAKE_CURRENT_LIST_DIR}/directory-names.patch"
    "${CMAKE_CURRENT_LIST_DIR}/system-names.patch"
    "${CMAKE_CURRENT_LIST_DIR}/graphics-system-names.patch"
    "${CMAKE_CURRENT_LIST_DIR}/opengl-contexts.patch")
set(PELMORA_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")
# The modules copied whole whose sources every target that compiles them takes from the copy.
set(PELMORA_PATCHED_JUCE_MODULES juce_gui_basics juce_core juce_graphics juce_opengl)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PELMORA_JUCE_PATCHES})

# The framework files copied into the build folder, relative to the modules folder.
function(pelmora_juce_copied_files out)
    set(patterns "${JUCE_MODULES_DIR}/juce_audio_plugin_client/*")
    foreach(module IN LISTS PELMORA_PATCHED_JUCE_MODULES)
        list(APPEND patterns "${JUCE_MODULES_DIR}/${module}/*")
    endforeach()
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${JUCE_MODULES_DIR}" ${patterns})
    list(APPEND files juce_audio_processors/format_types/juce_VST3Common.h)
    list(SORT files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# True when a framework header is included only by source files (.cpp, .mm) of its own module:
# no header includes it (so the module's public header never reaches it) and no other module
# does. Every file that includes it is then compiled from the patched copy.
function(pelmora_juce_header_is_private relative out)
    get_filename_component(name "${relative}" NAME)
    string(REGEX MATCH "^[^/]+" module "${relative}")
    string(REPLACE "." "\\." name_pattern "${name}")
    file(GLOB_RECURSE candidates LIST_DIRECTORIES false RELATIVE "${JUCE_MODULES_DIR}"
         "${JUCE_MODULES_DIR}/*.h" "${JUCE_MODULES_DIR}/*.hpp" "${JUCE_MODULES_DIR}/*.c"
         "${JUCE_MODULES_DIR}/*.cpp" "${JUCE_MODULES_DIR}/*.m" "${JUCE_MODULES_DIR}/*.mm")
    set(private TRUE)
    foreach(candidate IN LISTS candidates)
        file(STRINGS "${JUCE_MODULES_DIR}/${candidate}" includes
             REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?${name_pattern}[>\"]")
        if(includes AND NOT (candidate MATCHES "^${module}/" AND candidate MATCHES "\\.(cpp|mm)$"))
            set(private FALSE)
            break()
        endif()
    endforeach()
    set(${out} ${private} PARENT_SCOPE)
endfunction()

function(pelmora_apply_juce_patch)
    # The copies are made anew, at the next configure, whenever any copied file, any patch or this
    # script changes, not only with the framework's version: a package update may change the
    # sources under the same version.
    pelmora_juce_copied_files(copied_files)
    set(content "")
    foreach(relative IN LISTS copied_files)
        file(SHA256 "${JUCE_MODULES_DIR}/${relative}" hash)
        string(APPEND content "${relative} ${hash}\n")
    endforeach()
    foreach(patch IN LISTS PELMORA_JUCE_PATCHES)
        file(SHA256 "${patch}" hash)
        get_filename_component(name "${patch}" NAME)
        string(APPEND content "${name} ${hash}\n")
    endforeach()
    # This script too: how it copies and patches is part of what the copies are.
    file(SHA256 "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" hash)
    string(APPEND content "JucePatches.cmake ${hash}\n")
    string(SHA256 content_hash "${content}")
    set(stamp_text "${JUCE_VERSION} ${JUCE_MODULES_DIR} ${content_hash}")
    set(stamp "${PELMORA_PATCHED_JUCE_DIR}/.applied")

    if(EXISTS "${stamp}")
        file(READ "${stamp}" previous)
        if(previous STREQUAL stamp_text)
            return()
        endif()
    endif()

    find_program(PELMORA_PATCH_PROGRAM patch)
    if(NOT PELMORA_PATCH_PROGRAM)
        message(FATAL_ERROR "The 'patch' program is needed to mend JUCE's plug-in wrappers (apt-get install patch)")
    endif()

    # Each copy gets the time of copying (a package's files keep their build time), so that the
    # build recompiles whatever includes a file that changed.
    file(REMOVE_RECURSE "${PELMORA_PATCHED_JUCE_DIR}")
    foreach(relative IN LISTS copied_files)
        get_filename_component(folder "${PELMORA_PATCHED_JUCE_DIR}/${relative}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${JUCE_MODULES_DIR}/${relative}" "${PELMORA_PATCHED_JUCE_DIR}/${relative}")
        file(TOUCH "${PELMORA_PATCHED_JUCE_DIR}/${relative}")
    endforeach()

    foreach(patch IN LISTS PELMORA_JUCE_PATCHES)
        # The framework's sources have Windows line ends; the patches are kept with Unix ones so
        # that they read plainly, so the files they name get Unix line ends before they apply.
        file(STRINGS "${patch}" patched_files REGEX "^\\+\\+\\+ b/")
        foreach(line IN LISTS patched_files)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1" relative "${line}")
            set(file "${PELMORA_PATCHED_JUCE_DIR}/${relative}")
            if(NOT EXISTS "${file}")
                message(FATAL_ERROR "JUCE patch ${patch}: ${relative} is not in the copied sources")
            endif()
            # Targets outside the plug-in wrappers include the copied modules' installed
            # headers: only their sources, and headers that only those sources include, are
            # taken from the patched copy by every target.
            string(REGEX MATCH "^[^/]+" module "${relative}")
            if(module IN_LIST PELMORA_PATCHED_JUCE_MODULES AND NOT relative MATCHES "\\.cpp$")
                pelmora_juce_header_is_private("${relative}" private)
                if(NOT private)
                    message(FATAL_ERROR "JUCE patch ${patch}: ${relative} is a header that other headers "
                                        "or modules include; only the copied modules' sources, "
                                        "and headers only they include, are taken from the patched copy")
                endif()
            endif()
            file(READ "${file}" text)
            string(REPLACE "\r\n" "\n" text "${text}")
            file(WRITE "${file}" "${text}")
        endforeach()

        execute_process(
            COMMAND "${PELMORA_PATCH_PROGRAM}" -p1 --forward --batch --no-backup-if-mismatch
                    -r - -d "${PELMORA_PATCHED_JUCE_DIR}" -i "${patch}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(NOT result EQUAL 0)
            file(REMOVE_RECURSE "${PELMORA_PATCHED_JUCE_DIR}")
            message(FATAL_ERROR "The JUCE patch ${patch} does not apply to the JUCE "
                                "${JUCE_VERSION} sources in ${JUCE_MODULES_DIR}:\n${output}")
        endif()
    endforeach()

    file(WRITE "${stamp}" "${stamp_text}")
endfunction()

pelmora_apply_juce_patch()

# Each wrapper's sources come from an interface target of the framework; the plug-in targets
# compile the copies instead, and find the patched header before the installed one.
foreach(format VST3 VST)
    get_target_property(client_sources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list(TRANSFORM client_sources
        REPLACE "^${JUCE_MODULES_DIR}/juce_audio_plugin_client/" "${PELMORA_PATCHED_JUCE_DIR}/juce_audio_plugin_client/")
    if(NOT client_sources MATCHES "juce-patched/juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp"
       OR NOT client_sources MATCHES "juce-patched/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
        message(FATAL_ERROR "The framework's ${format} wrapper target no longer lists its sources where expected: "
                            "${client_sources}")
    endif()
    set_property(TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES ${client_sources})
    target_include_directories(Pelmora_${format} BEFORE PRIVATE "${PELMORA_PATCHED_JUCE_DIR}")
endforeach()

# The copied modules' sources come from their interface targets too, which every target that
# compiles the module links (directly or through another module): each now compiles the copy, in
# place of the installed source.
foreach(module IN LISTS PELMORA_PATCHED_JUCE_MODULES)
    get_target_property(module_sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM module_sources
        REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${PELMORA_PATCHED_JUCE_DIR}/${module}/")
    if(NOT module_sources MATCHES "juce-patched/${module}/${module}.cpp"
       OR module_sources MATCHES "${JUCE_MODULES_DIR}/${module}/")
        message(FATAL_ERROR "The framework's ${module} target no longer lists its sources where expected: "
                            "${module_sources}")
    endif()
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${module_sources})
endforeach()
