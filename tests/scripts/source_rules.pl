#!/usr/bin/perl
# Checks the rules the compiler cannot see, over ROOT/src:
#  - each layer includes only the layers below it (frame: itself; stage,
#    the hero's figures and the tunes more than one scene plays: frame and
#    itself; each content folder, that is intro, rooms, pc and bathunt: frame,
#    stage and itself; platform: frame and itself; options: frame and itself;
#    game: frame, stage, content and itself; launch: frame, options, platform,
#    game and itself); the entry point src/main.cpp may include anything;
#  - only the platform and the entry points include SDL, Emscripten or
#    libpng (the page's start-up in launch includes Emscripten); inside the
#    platform SDL only in sdl/, Emscripten only in web/;
#  - outside the platform, a string literal with a character beyond ASCII is
#    written "..."_t, so it is code page 437 like every other text.
# Prints one line per break of a rule and exits 1 if there is any.
#   perl source_rules.pl ROOT
use strict;
use warnings;

my $root = shift or die "usage: source_rules.pl ROOT\n";
binmode STDOUT, ':encoding(UTF-8)';
my @content = qw(intro rooms pc bathunt);
my %allowed = (
  frame    => [qw(frame)],
  stage    => [qw(frame stage)],
  platform => [qw(frame platform)],
  options  => [qw(frame options)],
  launch   => [qw(frame options platform game launch)],
  game     => [qw(frame stage game), @content],
  map { $_ => [qw(frame stage), $_] } @content,
);
my $libraries = qr/^(SDL|emscripten|png\.h)/;
# Layers that may include some of those libraries all the same.
my %libraryAllowed = (launch => qr/^emscripten/);

my @files;
sub Walk {
  my ($dir) = @_;
  opendir(my $d, $dir) or die "$dir: $!\n";
  for my $entry (sort grep { !/^\./ } readdir $d) {
    if (-d "$dir/$entry") {
      Walk("$dir/$entry");
    } elsif ($entry =~ /\.(h|cpp)$/) {
      push @files, "$dir/$entry";
    }
  }
  closedir $d;
}
Walk("$root/src");
my $broken = 0;
for my $path (@files) {
  (my $name = $path) =~ s{^\Q$root\E/}{};
  my ($layer) = $name =~ m{^src/([^/]+)/};
  open(my $in, '<:encoding(UTF-8)', $path) or die "$path: $!\n";
  while (my $line = <$in>) {
    if ($line =~ /^\s*#\s*include\s*"([^"]+)"/ && defined $layer) {
      my $target = $1;
      my ($folder) = $target =~ m{^([^/]+)/};
      $folder //= $target =~ m{\.\.} ? '..' : $layer;  # a bare name is its own folder
      if (!grep { $_ eq $folder } @{ $allowed{$layer} // [$layer] }) {
        print "$name:$.: $layer includes $target\n";
        $broken = 1;
      }
    }
    if ($line =~ /^\s*#\s*include\s*<([^>]+)>/ && defined $layer && $layer ne 'platform') {
      my $header = $1;
      my $exempt = $libraryAllowed{$layer};
      if ($header =~ $libraries && !($exempt && $header =~ $exempt)) {
        print "$name:$.: $layer includes <$header>\n";
        $broken = 1;
      }
    }
    if ($line =~ /^\s*#\s*include\s*<([^>]+)>/ && defined $layer && $layer eq 'platform') {
      my $header = $1;
      my ($part) = $name =~ m{^src/platform/([^/]+)/};
      $part //= '';
      if (($header =~ /^SDL/ && $part ne 'sdl') || ($header =~ /^emscripten/ && $part ne 'web')) {
        print "$name:$.: platform/$part includes <$header>\n";
        $broken = 1;
      }
    }
    next if defined $layer && $layer eq 'platform';
    for my $literal (Literals($line)) {
      my ($text, $converted) = @$literal;
      next if $converted || $text !~ /[^\x00-\x7F]/;
      print "$name:$.: \"$text\" needs _t\n";
      $broken = 1;
    }
  }
  close $in;
}
exit $broken;

# The string literals of one line of code, each as [text, suffix]; comments
# and character literals are skipped (a block comment ends with its line).
sub Literals {
  my ($code) = @_;
  my @found;
  while (length $code) {
    if ($code =~ s/^R"([^(]*)\((.*?)\)\1"(_t)?//) {
      push @found, [$2, $3];
    } elsif ($code =~ s/^"((?:[^"\\]|\\.)*)"(_t)?//) {
      push @found, [$1, $2];
    } elsif ($code =~ m{^//} || $code =~ m{^/\*}) {
      last;
    } elsif ($code =~ s/^'(?:[^'\\]|\\.)*'//) {
    } else {
      $code =~ s/^[A-Za-z0-9_]+|^.//s;
    }
  }
  return @found;
}
