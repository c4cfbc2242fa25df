# powershell completion for @PROGRAM@
#
# Load it into the current session with:  @PROGRAM@ completion powershell | Out-String | Invoke-Expression
# Each completion asks `@PROGRAM@ @REQUEST@ <words> <current word>` for candidates; the
# answer is one candidate per line ("name" or "name<TAB>description") and a last line ":N",
# N being the directive bits: 1 error, 2 no space, 4 no file names, 8 filter file names by
# the candidates as extensions, 16 directory names only, 32 keep the given order.

# The lines hold the typed words, a session token among them maybe: owner-only file.
function __@IDENT@_debug {
    if ($env:BASH_COMP_DEBUG_FILE) {
        if (-not (Test-Path -LiteralPath $env:BASH_COMP_DEBUG_FILE)) {
            $null = New-Item -ItemType File -Path $env:BASH_COMP_DEBUG_FILE
            if ($IsLinux -or $IsMacOS) { chmod 600 $env:BASH_COMP_DEBUG_FILE }
        }
        "$args" | Out-File -Append -Encoding utf8 -FilePath "$env:BASH_COMP_DEBUG_FILE"
    }
}

# What a completer hands back to offer nothing: PowerShell offers file names itself when a
# completer returns nothing, so this is the word as it stands.
function __@IDENT@_nothing([string]$word) {
    if ($word -ne '') {
        [System.Management.Automation.CompletionResult]::new($word, $word, 'ParameterValue', $word)
    } else {
        [System.Management.Automation.CompletionResult]::new(' ', ' ', 'ParameterValue', ' ')
    }
}

Register-ArgumentCompleter -Native -CommandName '@PROGRAM@' -ScriptBlock {
    param($WordToComplete, $CommandAst, $CursorPosition)

    $ErrorCode = 1
    $NoSpace = 2
    $NoFile = 4
    $FilterExt = 8
    $FilterDirs = 16
    $KeepOrder = 32

    # The words that end before the cursor, without the program's name; the word under the
    # cursor is $WordToComplete, empty after a blank.
    $elements = @($CommandAst.CommandElements)
    $program = $elements[0].Extent.Text
    # A loop's output collected at once: += copies the whole array for every element.
    $words = @(for ($i = 1; $i -lt $elements.Count; $i++) {
        $element = $elements[$i]
        if ($element.Extent.EndOffset -ge $CursorPosition) { break }
        if ($element -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
            $element.Value
        } else {
            $element.Extent.Text
        }
    })
    $current = $WordToComplete
    # Before 7.3 PowerShell drops an empty argument on its way to a native program.
    if ($current -eq '' -and ($PSVersionTable.PSVersion -lt [version]'7.3' -or $PSNativeCommandArgumentPassing -eq 'Legacy')) {
        $current = '""'
    }
    $request = @('@REQUEST@') + $words + @($current)

    $out = @(& $program @request 2>$null)
    $directive = $ErrorCode
    $lines = @()
    if ($out.Count -gt 0 -and "$($out[-1])" -match '^:(\d+)$') {
        $directive = [int]$Matches[1]
        if ($out.Count -gt 1) { $lines = @($out[0..($out.Count - 2)]) }
    }
    # Read once, and through .NET: each read through the Env: drive costs tens of microseconds.
    # The debug lines are built only when they are written.
    if ([System.Environment]::GetEnvironmentVariable('BASH_COMP_DEBUG_FILE')) {
        __@IDENT@_debug '========= completion of @PROGRAM@ ========='
        __@IDENT@_debug "line: $($CommandAst.Extent.Text), cursor: $CursorPosition, current word: '$WordToComplete'"
        __@IDENT@_debug "request: $program $request"
        __@IDENT@_debug "directive: $directive, $($lines.Count) line(s)"
    }

    if (($directive -band $ErrorCode) -ne 0) {
        __@IDENT@_nothing $WordToComplete
        return
    }

    # Names and descriptions in lists, not an object per candidate: a [pscustomobject] costs
    # a hash table and a property lookup for each use.
    $names = [System.Collections.Generic.List[string]]::new()
    $descriptions = [System.Collections.Generic.List[string]]::new()
    foreach ($line in $lines) {
        if ("$line" -eq '') { continue }
        $name, $description = "$line" -split "`t", 2
        if (-not $description) { $description = $name }
        $names.Add($name)
        $descriptions.Add($description)
    }

    # What each result inserts, lists and shows as its tool tip, and its kind.
    $texts = $names
    $items = $names
    $tips = $descriptions
    $kinds = $null
    if (($directive -band ($FilterExt -bor $FilterDirs)) -ne 0) {
        $folder = '.'
        if (($directive -band $FilterDirs) -ne 0 -and $names.Count -gt 0) { $folder = $names[0] }
        $extensions = @($names | ForEach-Object { '.' + $_.TrimStart('.') })
        # The typed word may already name directories: list the last one, keep the word's path.
        $path = ''
        $leaf = $WordToComplete
        $slash = $WordToComplete.LastIndexOfAny([char[]]'/\')
        if ($slash -ge 0) {
            $path = $WordToComplete.Substring(0, $slash + 1)
            $leaf = $WordToComplete.Substring($slash + 1)
        }
        $look = if ($path) { Join-Path $folder $path } else { $folder }
        $found = @(Get-ChildItem -LiteralPath $look -Force -ErrorAction SilentlyContinue |
            Where-Object { $_.Name -like "$leaf*" } |
            Where-Object { $_.PSIsContainer -or ((($directive -band $FilterExt) -ne 0) -and ($extensions -contains $_.Extension)) })
        if ($found.Count -eq 0) {
            __@IDENT@_nothing $WordToComplete
            return
        }
        $items = @($found | ForEach-Object { $_.Name })
        $texts = @($items | ForEach-Object { $path + $_ })
        $tips = $items
        $kinds = @($found | ForEach-Object { if ($_.PSIsContainer) { 'ProviderContainer' } else { 'ProviderItem' } })
    } elseif ($names.Count -eq 0) {
        if (($directive -band $NoFile) -ne 0) {
            __@IDENT@_nothing $WordToComplete
        }
        # Returning nothing leaves the completion to PowerShell's own file names.
        return
    }

    $results = [System.Management.Automation.CompletionResult[]]::new($texts.Count)
    for ($i = 0; $i -lt $texts.Count; $i++) {
        # Quoted where it holds characters PowerShell would split or expand, for a native
        # program also wildcards and a leading ~. The typographic quotes (\u2018-\u201e) are
        # quotes to PowerShell too, and the single ones are doubled like '.
        $text = $texts[$i]
        if ($text -match '^~|[\s`$''"(){}\[\];,|&@#<>*?\u2018-\u201e]') {
            $text = "'" + ($text -replace '[''\u2018-\u201b]', '$0$0') + "'"
        }
        $kind = if ($kinds) { $kinds[$i] } else { 'ParameterValue' }
        $results[$i] = [System.Management.Automation.CompletionResult]::new($text, $items[$i], $kind, $tips[$i])
    }
    if (-not $kinds -and ($directive -band $KeepOrder) -eq 0) {
        # What Sort-Object -Property Name does (culture-aware, case-insensitive), without a
        # pipeline: the results sorted by their names.
        [Array]::Sort($names.ToArray(), $results, [System.StringComparer]::Create([cultureinfo]::CurrentCulture, $true))
    }
    # PowerShell puts no blank after a completion, so $NoSpace asks for nothing more.
    $results
}
