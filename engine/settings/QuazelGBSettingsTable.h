#pragma once

// Every setting of QuazelGBSettings, declared once. The accessors, the key-name access, the stored
// group dictionaries and the default operations are all generated from this list.
//
//   X(name, setter, type, stored in, set by, built-in default)
//
// name      the property, and the key it is stored under
// type      Flag, Int16, Int32, Int64, UInt32, UInt64, Float, Text, TextList, DocumentList
// stored in GroupTop (top level of the preference domain), GroupNone (not stored), GroupOwnKey
//           (its own key), or the group dictionaries it belongs to (GroupFolders | GroupSaving)
// set by    the default operation that sets it: DefaultsAsMade (none: it keeps the value a new
//           object has, 0, NO or none), DefaultsBasic (setDefaultsUp itself), DefaultsOutput,
//           DefaultsResizing, DefaultsRename, DefaultsThumb, DefaultsFilter (the reload operations)
// default   the value that operation sets; Computed where it is worked out when it is applied
//           (outputFolder: the Desktop folder, else the pictures folder; renameExt: the extension of the output format)

#define QZ_GB_SETTINGS(X)                                                                                  \
    X(debugLevel, setDebugLevel, Int32, GroupTop, DefaultsAsMade, 0)                                       \
    X(showHandles, setShowHandles, Flag, GroupTop, DefaultsAsMade, false)                                  \
    X(v3PrefsWhereLoaded, setV3PrefsWhereLoaded, Flag, GroupTop, DefaultsAsMade, false)                    \
    X(inputDropped, setInputDropped, Flag, GroupNone, DefaultsBasic, true)                                 \
    X(autoOpenProgress, setAutoOpenProgress, Flag, GroupTop, DefaultsBasic, true)                          \
    X(autoCloseProgress, setAutoCloseProgress, Flag, GroupTop, DefaultsBasic, true)                        \
    X(autoProcess, setAutoProcess, Flag, GroupFolders | GroupSaving, DefaultsAsMade, false)                \
    X(useJPEGProgressive, setUseJPEGProgressive, Flag, GroupSaving, DefaultsRename, true)                  \
    X(locationUnits, setLocationUnits, Int32, GroupSaving, DefaultsBasic, 0)                               \
    X(logToFile, setLogToFile, Flag, GroupFolders | GroupSaving, DefaultsBasic, false)                      \
    X(copyCreationDate, setCopyCreationDate, Flag, GroupRenaming, DefaultsRename, false)                   \
    X(mainExpanded, setMainExpanded, Flag, GroupFolders | GroupSaving, DefaultsBasic, false)               \
    X(resetInput, setResetInput, Int16, GroupSaving, DefaultsBasic, 1)                                     \
    X(enableIncludedFonts, setEnableIncludedFonts, Int16, GroupTop, DefaultsAsMade, 0)                     \
    X(sharingOn, setSharingOn, Int16, GroupTop, DefaultsAsMade, 0)                                         \
    X(watchFolderEnabled, setWatchFolderEnabled, Flag, GroupFolders, DefaultsAsMade, false)                \
    X(watchFolder, setWatchFolder, Text, GroupFolders, DefaultsAsMade, QVariant())                         \
    X(inputFolderList, setInputFolderList, TextList, GroupFolders, DefaultsAsMade, QVariant())             \
    X(outputFolder, setOutputFolder, Text, GroupFolders, DefaultsBasic, Computed)                          \
    X(editorColorIndex, setEditorColorIndex, UInt64, GroupFolders, DefaultsAsMade, 0)                      \
    X(editorSwitchTemplateInput, setEditorSwitchTemplateInput, UInt64, GroupFolders, DefaultsAsMade, 0)    \
    X(outputStructure, setOutputStructure, UInt64, GroupFolders, DefaultsBasic, 0)                         \
    X(savingEmbed, setSavingEmbed, Flag, GroupSaving, DefaultsBasic, true)                                 \
    X(mergeIPTCKeywords, setMergeIPTCKeywords, Flag, GroupSaving, DefaultsBasic, true)                     \
    X(removeGEOTag, setRemoveGEOTag, Flag, GroupSaving, DefaultsBasic, false)                              \
    X(mIPTCembeded, setMIPTCembeded, Flag, GroupIptc, DefaultsBasic, false)                                \
    X(mIPTCABuniqueId, setMIPTCABuniqueId, Text, GroupIptc, DefaultsBasic, QVariant())                     \
    X(contactCardPath, setContactCardPath, Text, GroupIptc, DefaultsAsMade, QVariant())                    \
    X(mIPTCItemsListSet, setMIPTCItemsListSet, UInt64, GroupIptc, DefaultsBasic, 0)                        \
    X(watermarkImages, setWatermarkImages, Flag, GroupSaving, DefaultsBasic, true)                         \
    X(createMacOSIcon, setCreateMacOSIcon, Flag, GroupSaving, DefaultsAsMade, false)                       \
    X(renameFilesNumerically, setRenameFilesNumerically, Flag, GroupRenaming, DefaultsRename, false)       \
    X(renameLowercaseExt, setRenameLowercaseExt, Flag, GroupRenaming, DefaultsRename, true)                \
    X(renamePattern, setRenamePattern, TextList, GroupRenaming, DefaultsRename, defaultRenamePattern())    \
    X(renamePrefix, setRenamePrefix, Text, GroupRenaming, DefaultsRename, emptyStr)                 \
    X(renameSuffix, setRenameSuffix, Text, GroupRenaming, DefaultsRename, QStringLiteral(".wkm"))          \
    X(renameExt, setRenameExt, Text, GroupRenaming, DefaultsRename, Computed)                              \
    X(renameCounterStart, setRenameCounterStart, Int64, GroupTop, DefaultsRename, 1)                       \
    X(imageQuality, setImageQuality, Float, GroupSaving, DefaultsRename, 85.0f)                            \
    X(imageFormat, setImageFormat, Text, GroupSaving, DefaultsRename, QStringLiteral("JPEG"))              \
    X(filterFilesOn, setFilterFilesOn, Flag, GroupFiltering, DefaultsFilter, false)                        \
    X(filterFileName, setFilterFileName, Flag, GroupFiltering, DefaultsAsMade, false)                      \
    X(filterFileNameText, setFilterFileNameText, Text, GroupFiltering, DefaultsFilter, QStringLiteral("DSC")) \
    X(filterFileSizeLarge, setFilterFileSizeLarge, Flag, GroupFiltering, DefaultsFilter, false)            \
    X(filterFileSizeSmaller, setFilterFileSizeSmaller, Flag, GroupFiltering, DefaultsFilter, false)        \
    X(units, setUnits, Float, GroupFiltering, DefaultsFilter, 1024.0f)                                     \
    X(filterFileSmall, setFilterFileSmall, UInt64, GroupFiltering, DefaultsFilter, 30720)                  \
    X(filterFileLarge, setFilterFileLarge, UInt64, GroupFiltering, DefaultsFilter, 2048)                   \
    X(filterFormatPICT, setFilterFormatPICT, Flag, GroupFiltering, DefaultsAsMade, false)                  \
    X(filterFormatJPEG, setFilterFormatJPEG, Flag, GroupFiltering, DefaultsFilter, true)                   \
    X(filterFormatRAW, setFilterFormatRAW, Flag, GroupFiltering, DefaultsFilter, true)                     \
    X(filterFormatTIFF, setFilterFormatTIFF, Flag, GroupFiltering, DefaultsFilter, true)                   \
    X(filterFormatPNG, setFilterFormatPNG, Flag, GroupFiltering, DefaultsAsMade, false)                    \
    X(filterFormatPSD, setFilterFormatPSD, Flag, GroupFiltering, DefaultsFilter, false)                    \
    X(filterFormatGIF, setFilterFormatGIF, Flag, GroupFiltering, DefaultsAsMade, false)                    \
    X(filterFormatOthers, setFilterFormatOthers, Flag, GroupFiltering, DefaultsAsMade, false)              \
    X(filterKeywords, setFilterKeywords, Flag, GroupFiltering, DefaultsFilter, false)                      \
    X(filterKeywordsValues, setFilterKeywordsValues, Text, GroupFiltering, DefaultsFilter, QStringLiteral("People, Portrait")) \
    X(filterComments, setFilterComments, Flag, GroupFiltering, DefaultsFilter, false)                      \
    X(filterCommentsValues, setFilterCommentsValues, Text, GroupFiltering, DefaultsFilter, emptyStr) \
    X(resizingPictures, setResizingPictures, Flag, GroupResizing, DefaultsResizing, false)                 \
    X(resizingWidth, setResizingWidth, UInt32, GroupResizing, DefaultsResizing, 1024)                      \
    X(resizingHeight, setResizingHeight, UInt32, GroupResizing, DefaultsResizing, 768)                     \
    X(resizeType, setResizeType, Int16, GroupResizing, DefaultsResizing, 0)                                \
    X(resamplePictures, setResamplePictures, Flag, GroupResizing, DefaultsAsMade, false)                   \
    X(resampleDPI, setResampleDPI, Int16, GroupResizing, DefaultsResizing, 72)                             \
    X(thumbnails, setThumbnails, Flag, GroupThumbnails, DefaultsThumb, false)                              \
    X(thumbnailsExtension, setThumbnailsExtension, Text, GroupThumbnails, DefaultsThumb, QStringLiteral("thumb")) \
    X(thumbnailsWidth, setThumbnailsWidth, Int64, GroupThumbnails, DefaultsThumb, 256)                     \
    X(thumbnailsHeight, setThumbnailsHeight, Int64, GroupThumbnails, DefaultsThumb, 256)                   \
    X(thumbnailsFormat, setThumbnailsFormat, Text, GroupThumbnails, DefaultsThumb, QStringLiteral("JPEG")) \
    X(thumbnailsQuality, setThumbnailsQuality, Float, GroupThumbnails, DefaultsThumb, 65.0f)               \
    X(thumbnailsFolder, setThumbnailsFolder, Text, GroupThumbnails, DefaultsThumb, emptyStr)        \
    X(thumbnailsSeparateFolder, setThumbnailsSeparateFolder, Flag, GroupThumbnails, DefaultsThumb, false)  \
    X(watermarkTemplateList, setWatermarkTemplateList, DocumentList, GroupOwnKey, DefaultsAsMade, QVariant()) \
    X(sharpenOnOff, setSharpenOnOff, Flag, GroupTop, DefaultsOutput, false)                                \
    X(greyScaleSave, setGreyScaleSave, Flag, GroupTop, DefaultsOutput, false)                              \
    X(greyScaleSubFolder, setGreyScaleSubFolder, Flag, GroupTop, DefaultsOutput, false)                    \
    X(sepiaSave, setSepiaSave, Flag, GroupTop, DefaultsOutput, false)                                      \
    X(sepiaSubFolder, setSepiaSubFolder, Flag, GroupTop, DefaultsOutput, false)                            \
    X(autoRedEye, setAutoRedEye, Flag, GroupTop, DefaultsOutput, false)                                    \
    X(autoFaceBalance, setAutoFaceBalance, Flag, GroupTop, DefaultsOutput, false)                          \
    X(autoVibrance, setAutoVibrance, Flag, GroupTop, DefaultsOutput, false)                                \
    X(autoToneCurve, setAutoToneCurve, Flag, GroupTop, DefaultsOutput, false)                              \
    X(autoHighlightShadowAdjust, setAutoHighlightShadowAdjust, Flag, GroupTop, DefaultsOutput, false)      \
    X(sharpenIntensity, setSharpenIntensity, Float, GroupTop, DefaultsOutput, 0.2f)                        \
    X(sharpenPixels, setSharpenPixels, Int64, GroupTop, DefaultsOutput, 2)                                 \
    X(stegoDefaultPassword, setStegoDefaultPassword, Text, GroupNone, DefaultsBasic, QStringLiteral("HIDE INK-VEIL TEXT!"))

// The derived, read-only properties and the keys whose change also notifies their observers.
// Dependencies chain: a derived key may depend on another derived key.
//
//   Y(name, "key1 key2 ...")
#define QZ_GB_SETTINGS_DERIVED(Y)                                                                          \
    Y(selectionNames, "watermarkTemplateList")                                                             \
    Y(isProcessingEnabled, "inputFolderList outputFolder watermarkImages inputDropped resizingPictures "   \
                           "resizeType thumbnails thumbnailsFolder thumbnailsWidth thumbnailsHeight "      \
                           "thumbnailsSeparateFolder isFilteringFormatError")                              \
    Y(startProcessingMsg, "isProcessingEnabled inputFolderList outputFolder imageFormat watermarkImages "  \
                          "resizingPictures resizeType resamplePictures resampleDPI resizingWidth "        \
                          "resizingHeight copyCreationDate thumbnails thumbnailsWidth thumbnailsHeight "   \
                          "thumbnailsSeparateFolder thumbnailsFormat renameFilesNumerically "              \
                          "renameLowercaseExt filterFilesOn savingEmbed mergeIPTCKeywords removeGEOTag "   \
                          "mIPTCembeded")                                                                  \
    Y(startProcessingMsgiPhoto, "isProcessingEnabled inputFolderList imageFormat watermarkImages "         \
                                "resizingPictures resizeType resamplePictures resampleDPI resizingWidth "  \
                                "resizingHeight copyCreationDate thumbnails thumbnailsWidth "              \
                                "thumbnailsHeight thumbnailsSeparateFolder thumbnailsFormat "              \
                                "renameFilesNumerically renameLowercaseExt filterFilesOn savingEmbed "     \
                                "mergeIPTCKeywords removeGEOTag mIPTCembeded")                             \
    Y(apertureWatermarkDescription, "isProcessingEnabled imageFormat watermarkImages resizingPictures "    \
                                    "resizeType resamplePictures resampleDPI resizingWidth resizingHeight "\
                                    "copyCreationDate thumbnails thumbnailsWidth thumbnailsHeight "        \
                                    "thumbnailsSeparateFolder thumbnailsFormat savingEmbed "               \
                                    "mergeIPTCKeywords removeGEOTag mIPTCembeded")                         \
    Y(isFilteringFormatError, "filterFilesOn filterFileName filterFileNameText filterFileSizeLarge "       \
                              "filterFileLarge filterFileSizeSmaller filterFileSmall filterKeywords "      \
                              "filterKeywordsValues filterComments filterCommentsValues filterFormatPICT " \
                              "filterFormatJPEG filterFormatRAW filterFormatTIFF filterFormatPNG "         \
                              "filterFormatPSD filterFormatGIF filterFormatOthers")                        \
    Y(isFilteringOK, "isFilteringFormatError")                                                             \
    Y(filterDescription, "isFilteringFormatError")                                                         \
    Y(removeGEOTag, "savingEmbed")                                                                         \
    Y(exampleFileName, "imageFormat renameFilesNumerically renameExt renameLowercaseExt renamePrefix "     \
                       "renameSuffix renamePattern renameCounterStart")                                    \
    Y(isThumbQualityEnabled, "thumbnailsFormat")                                                           \
    Y(isQualityEnabled, "imageFormat")                                                                     \
    Y(isJPEGEnabled, "imageFormat")
